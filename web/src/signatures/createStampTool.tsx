// One panel factory for the three tools that place things on pages: sign (a
// personal library), addText and addImage (the stamp panel).
import { useEffect, useMemo, useRef, useState, type ComponentType } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';
import { Button } from '@mantine/core';

import { useNavigationActions, useNavigationState } from '../services/navigation/NavigationProvider';
import { useFileActions } from '../files/model';
import { useAppConfig } from '../server/AppConfigProvider';
import { createToolFlow } from '../tools/framework/createToolFlow';
import type { ToolPanelProps } from '../services/toolRegistry/types';
import { INITIAL_TOOL_STATE } from '../tools/framework/useToolState';
import { useWorkbenchScope } from '../tools/framework/useViewScopedFiles';
import { registerSignatureFonts } from './fonts';
import { standardSize } from './placementGeometry';
import { ImageStampSettings, TextStampSettings } from './panel/StampSettings';
import { PlacementStep } from './panel/PlacementStep';
import { WalletSettings, type Chosen } from './panel/WalletSettings';
import { useSignature } from './SignatureProvider';
import { DEFAULT_SIGNATURE_PARAMETERS, type SignatureParameters, type SignatureType } from './types';
import { useApplySignatures } from './useApplySignatures';

export interface StampToolOptions {
  toolId: 'sign' | 'addText' | 'addImage';
  allowedSignatureSources: ReadonlyArray<SignatureType | 'saved'>;
  defaultType: SignatureType;
  enableApplyAction: boolean;
  enableSharedSigning: boolean;
  settingsPanel: 'wallet' | 'stamp';
}

const NO_RUN = { ...INITIAL_TOOL_STATE, clearError: () => undefined };
export function createStampTool(options: StampToolOptions): ComponentType<ToolPanelProps> {
  return function StampToolPanel() {
    const { t } = useTranslation();
    const signature = useSignature();
    const scope = useWorkbenchScope();
    const navigation = useNavigationActions();
    const { workbench } = useNavigationState();
    const fileActions = useFileActions();
    const apply = useApplySignatures(options.toolId);
    const navigate = useNavigate();
    const appConfig = useAppConfig().config;
    const sharedSigning = options.enableSharedSigning && appConfig?.storageGroupSigningEnabled === true;
    const [parameters, setParameters] = useState<SignatureParameters>({
      ...DEFAULT_SIGNATURE_PARAMETERS,
      signatureType: options.defaultType,
    });
    const [chosen, setChosen] = useState<Chosen | null>(null);
    const { setSignatureConfig, setPlacementMode, setPlacementPreviewSize, preparedImage } = signature;
    const hasFiles = scope.files.length > 0;

    useEffect(registerSignatureFonts, []);

    // Shown in the viewer once, as soon as there is a file to place on.
    const shownViewer = useRef(false);
    useEffect(() => {
      if (!hasFiles || shownViewer.current) return;
      shownViewer.current = true;
      if (workbench !== 'viewer') navigation.setWorkbench('viewer');
    }, [hasFiles, workbench, navigation]);

    const config = useMemo<SignatureParameters | null>(() => {
      if (options.settingsPanel === 'wallet') {
        return chosen
          ? {
              ...parameters,
              signatureType: chosen.type === 'text' ? 'image' : chosen.type,
              signatureData: chosen.dataUrl,
            }
          : null;
      }
      return parameters;
    }, [parameters, chosen]);

    useEffect(() => setSignatureConfig(config), [config, setSignatureConfig]);
    useEffect(() => {
      if (!preparedImage) {
        setPlacementMode(false);
        return;
      }
      setPlacementPreviewSize(
        options.settingsPanel === 'wallet'
          ? standardSize(preparedImage.width, preparedImage.height)
          : { width: preparedImage.width, height: preparedImage.height },
      );
      setPlacementMode(true);
    }, [preparedImage, setPlacementMode, setPlacementPreviewSize]);
    // Leaving the tool ends placement.
    useEffect(
      () => () => {
        setPlacementMode(false);
        setSignatureConfig(null);
        setPlacementPreviewSize(null);
      },
      [setPlacementMode, setSignatureConfig, setPlacementPreviewSize],
    );
    // The unsaved-changes dialog's "Save & Leave" applies as the Apply button does; a
    // failed apply keeps the user where the placements are.
    const { applyRef } = signature;
    useEffect(() => {
      const applyOrFail = async () => {
        if (!(await apply())) throw new Error('Could not apply signatures');
      };
      applyRef.current = applyOrFail;
      return () => {
        if (applyRef.current === applyOrFail) applyRef.current = null;
      };
    }, [apply, applyRef]);
    // Anything placed and not applied is an unsaved change of the file.
    const placedCount = signature.placedSignatures.length;
    useEffect(() => {
      if (placedCount === 0) return;
      navigation.setHasUnsavedChanges(true);
      fileActions.setHasUnsavedChanges(true);
    }, [placedCount, navigation, fileActions]);

    const patch = (change: Partial<SignatureParameters>) =>
      setParameters((current) => ({ ...current, ...change }));
    const settings =
      options.settingsPanel === 'wallet' ? (
        <WalletSettings chosen={chosen?.dataUrl ?? null} onChoose={setChosen} />
      ) : options.defaultType === 'text' ? (
        <TextStampSettings parameters={parameters} onChange={patch} />
      ) : (
        <ImageStampSettings parameters={parameters} onChange={patch} />
      );
    const settingsTitle =
      options.settingsPanel === 'wallet'
        ? t('sign.steps.signature', 'Your signature')
        : options.defaultType === 'text'
          ? t('sign.steps.text', 'Text')
          : t('sign.steps.image', 'Image');

    return createToolFlow({
      files: { selectedFiles: scope.files, isCollapsed: false },
      steps: [
        { title: settingsTitle, content: settings },
        {
          title: t('sign.steps.place', 'Place and apply'),
          content: <PlacementStep ready={!!preparedImage} onApply={() => void apply()} />,
        },
        ...(sharedSigning
          ? [
              {
                title: t('sign.steps.shared', 'Request signatures'),
                content: (
                  <Button
                    variant="light"
                    data-testid="sign-request-signatures"
                    onClick={() =>
                      navigation.requestNavigation(
                        () => void navigate('/shared-sign', { state: { create: true } }),
                      )
                    }
                  >
                    {t('signing.request', 'Request signatures')}
                  </Button>
                ),
              },
            ]
          : []),
      ],
      review: { isVisible: false, operation: NO_RUN },
    });
  };
}
