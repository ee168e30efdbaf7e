import { Text } from '@mantine/core';
import { useEffect, useMemo } from 'react';
import { useTranslation } from 'react-i18next';

import { useAppConfig } from '../../server/AppConfigProvider';
import { createToolFlow } from '../framework/createToolFlow';
import type { ToolPanelProps } from '../../services/toolRegistry/types';
import { useBaseTool } from '../framework/useBaseTool';
import { useToolParameters } from '../framework/useToolParameters';
import { useToolOperation } from '../run/useToolOperation';
import { AppearanceSettings, CertificateSettings, SourceSettings } from './CertSignSettings';
import { certSignOperationConfig } from './operation';
import { CERT_SIGN_ENDPOINT_KEY, validateCertSignParameters, type CertSignParameters } from './parameters';
import { availableSources, enforceAvailableSource } from './sources';

export default function CertSignPanel(props: ToolPanelProps) {
  const { t } = useTranslation();
  const { config } = useAppConfig();
  const sources = useMemo(() => availableSources(config), [config]);
  const useParameters = () =>
    useToolParameters<CertSignParameters>({
      defaultParameters: certSignOperationConfig.defaultParameters,
      endpointName: CERT_SIGN_ENDPOINT_KEY,
      validateFn: validateCertSignParameters,
    });
  const useOperation = () => useToolOperation(certSignOperationConfig);
  const base = useBaseTool('certSign', useParameters, useOperation, props);
  const { parameters, updateParameter, setParameters } = base.params;

  // A mode the server does not offer (a stored "AUTO", say) falls back to an upload.
  useEffect(() => {
    const allowed = enforceAvailableSource(parameters, sources);
    if (allowed !== parameters) setParameters(allowed);
  }, [parameters, sources, setParameters]);

  const disabled = base.endpointLoading || base.operation.isLoading;
  const collapsed = base.settingsCollapsed;
  const onCollapsedClick = base.hasResults ? base.handleSettingsReset : undefined;
  const formProps = { parameters, onParameterChange: updateParameter, disabled, sources };
  const valid = validateCertSignParameters(parameters);

  return createToolFlow({
    files: { selectedFiles: base.selectedFiles, isCollapsed: base.hasResults },
    forceStepNumbers: true,
    steps: [
      {
        title: t('certSign.steps.source', 'Certificate source'),
        isVisible: sources.length > 1,
        isCollapsed: collapsed,
        onCollapsedClick,
        content: <SourceSettings {...formProps} />,
      },
      {
        title: t('certSign.steps.certificate', 'Certificate'),
        isCollapsed: collapsed,
        onCollapsedClick,
        content: (
          <>
            {sources.length === 1 && (
              <Text size="xs" c="dimmed" mb="xs">
                {t('certSign.onlyUpload', 'No other certificate sources are available.')}
              </Text>
            )}
            <CertificateSettings {...formProps} />
          </>
        ),
      },
      {
        title: t('certSign.steps.appearance', 'Signature appearance'),
        isCollapsed: collapsed || !valid,
        onCollapsedClick,
        content: <AppearanceSettings {...formProps} />,
      },
    ],
    executeButton: {
      text: t('certSign.submit', 'Sign'),
      onClick: base.handleExecute,
      endpointEnabled: base.endpointEnabled,
      paramsValid: valid,
      testId: 'certSign-submit',
    },
    review: {
      isVisible: base.hasResults,
      operation: base.operation,
      title: t('certSign.results', 'Signed PDF'),
      onFileClick: base.handleThumbnailClick,
      onUndo: base.handleUndo,
    },
  });
}
