import { useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { useFileActions, useWorkbenchFiles } from '../../files/model/hooks';
import { useAppConfig } from '../../server/AppConfigProvider';
import { usePreferences } from '../../ui/preferences/PreferencesProvider';
import { createToolFlow } from '../framework/createToolFlow';
import type { ToolPanelProps } from '../../services/toolRegistry/types';
import { useAccordionSteps } from '../framework/useAccordionSteps';
import { useBaseTool } from '../framework/useBaseTool';
import { useToolParameters } from '../framework/useToolParameters';
import { useEndpointAvailability } from '../registry/endpointAvailability';
import { useToolOperation } from '../run/useToolOperation';
import { OptionsSettings, PairSettings } from './ConvertSettings';
import { convertOperationConfig } from './operation';
import {
  convertEndpointName,
  defaultConvertParameters,
  validateConvertParameters,
  type ConvertParameters,
} from './parameters';
import { anySigned } from './signatureCheck';
import { detectPair, matchesSource } from './smartDetection';

const useConvertParameters = () =>
  useToolParameters<ConvertParameters>({
    defaultParameters: defaultConvertParameters,
    endpointName: convertEndpointName,
    validateFn: validateConvertParameters,
  });
const useConvertOperation = () => useToolOperation<ConvertParameters>(convertOperationConfig);

/** The signature warning the chosen pair calls for, checked on the selected files. */
function useSignatureWarning(files: readonly File[], target: string): 'pdfa' | 'pdfua' | null {
  const [signed, setSigned] = useState<{ key: string; signed: boolean } | null>(null);
  const key = files.map((file) => `${file.name}:${file.size}:${file.lastModified}`).join('|');
  const checks = target === 'pdfa' || target === 'pdfua';
  useEffect(() => {
    if (!checks || files.length === 0) return;
    let current = true;
    void anySigned(files).then((answer) => current && setSigned({ key, signed: answer }));
    return () => {
      current = false;
    };
    // The key stands for the files.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [key, checks]);
  if (!checks || signed?.key !== key || !signed.signed) return null;
  return target as 'pdfa' | 'pdfua';
}

export default function ConvertPanel(props: ToolPanelProps) {
  const { t } = useTranslation();
  const base = useBaseTool('convert', useConvertParameters, useConvertOperation, props, {
    // The detected pair sets the parameters when files arrive.
    skipResetParamsOnFirstFiles: true,
  });
  const { parameters, updateParameter, setParameters } = base.params;
  const availability = useEndpointAvailability() ?? {};
  const { preferences } = usePreferences();
  const { config } = useAppConfig();
  const officeDefault = Boolean((config as Record<string, unknown> | null)?.tarnwellOfficeConversion);
  const workbench = useWorkbenchFiles();
  const { setSelectedFiles } = useFileActions();

  // Smart detection on every change of the selected files, except the one a run makes.
  const namesKey = base.selectedFiles.map((file) => file.name).join('\n');
  const lastNames = useRef<string | null>(null);
  const runReplaced = useRef(false);
  const hadResults = useRef(base.hasResults);
  if (base.hasResults && !hadResults.current) runReplaced.current = true;
  hadResults.current = base.hasResults;
  const current = useRef(parameters);
  current.current = parameters;
  // Image descriptions belong to one document: a new selection starts them afresh.
  const [describedRound, setDescribedRound] = useState(0);
  useEffect(() => {
    if (lastNames.current === namesKey) return;
    const first = lastNames.current === null;
    lastNames.current = namesKey;
    if (!first && runReplaced.current) {
      runReplaced.current = false;
      return;
    }
    const names = namesKey === '' ? [] : namesKey.split('\n');
    setParameters({
      ...current.current,
      ...detectPair(names, current.current.toExtension),
      pdfUaOptions: { ...current.current.pdfUaOptions, altText: '' },
    });
    setDescribedRound((round) => round + 1);
  }, [namesKey, setParameters]);

  const chooseSource = (source: string) => {
    setParameters({
      ...parameters,
      fromExtension: source,
      toExtension: detectPair([`x.${source}`], parameters.toExtension).toExtension,
      isSmartDetection: false,
      smartDetectionType: 'none',
    });
    const matching = workbench
      .filter((stub) => matchesSource(stub.name ?? '', source))
      .map((stub) => stub.id);
    if (matching.length > 0) setSelectedFiles(matching);
  };

  const describedFile = base.selectedFiles.length === 1 ? (base.selectedFiles[0] ?? null) : null;
  const signatureWarning = useSignatureWarning(base.selectedFiles, parameters.toExtension);
  const accordion = useAccordionSteps<'pair' | 'options' | ''>({
    initialStep: 'pair',
    stateConditions: { hasFiles: base.hasFiles, hasResults: base.hasResults },
    noneValue: '',
    afterResults: base.handleSettingsReset,
  });
  const disabled = base.endpointLoading || base.operation.isLoading;
  const settingsProps = { parameters, onParameterChange: updateParameter, disabled };
  const hasPair = parameters.fromExtension !== '' && parameters.toExtension !== '';

  const optionsStep = useMemo(
    () => (
      <OptionsSettings
        {...settingsProps}
        officeDefault={officeDefault}
        signatureWarning={signatureWarning}
        describedFile={describedFile}
        describedRound={describedRound}
      />
    ),
    // The settings object is rebuilt each render; its members decide.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [parameters, disabled, officeDefault, signatureWarning, describedFile, describedRound],
  );

  return createToolFlow({
    files: { selectedFiles: base.selectedFiles, isCollapsed: base.hasResults },
    steps: [
      {
        title: t('convert.steps.pair', 'Convert'),
        isCollapsed: accordion.getCollapsedState('pair'),
        onCollapsedClick: () => accordion.handleStepToggle('pair'),
        content: (
          <PairSettings
            {...settingsProps}
            availability={availability}
            hideUnavailable={preferences.hideUnavailableConversions}
            onSourceChosen={chooseSource}
          />
        ),
      },
      {
        title: t('convert.steps.options', 'Options'),
        isVisible: hasPair,
        isCollapsed: accordion.getCollapsedState('options'),
        onCollapsedClick: () => accordion.handleStepToggle('options'),
        content: optionsStep,
      },
    ],
    executeButton: {
      text: t('convert.submit', 'Convert'),
      onClick: base.handleExecute,
      endpointEnabled: base.endpointEnabled,
      paramsValid: base.params.validateParameters(),
      testId: 'convert-submit',
    },
    review: {
      isVisible: base.hasResults,
      operation: base.operation,
      title: t('convert.results.title', 'Conversion Results'),
      onFileClick: base.handleThumbnailClick,
      onUndo: base.handleUndo,
    },
  });
}
