import { useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';

import type { ToolPanelProps } from '../../services/toolRegistry/types';
import { createToolFlow } from '../framework/createToolFlow';
import { useBaseTool } from '../framework/useBaseTool';
import { useToolParameters } from '../framework/useToolParameters';
import { useToolOperation } from '../run/useToolOperation';
import { DetectionReport } from './DetectionReport';
import {
  AUTO_ROTATE_ENDPOINT_KEY,
  autoRotateOperationConfig,
  autoRotateProcessor,
  validateAutoRotateParameters,
  type AutoRotateParameters,
} from './operation';
import type { FileRotationReport } from './report';
import AutoRotateSettings from './Settings';

function useAutoRotateParameters() {
  return useToolParameters<AutoRotateParameters>({
    defaultParameters: autoRotateOperationConfig.defaultParameters,
    endpointName: AUTO_ROTATE_ENDPOINT_KEY,
    validateFn: validateAutoRotateParameters,
  });
}

export default function AutoRotatePanel(props: ToolPanelProps) {
  const { t } = useTranslation();
  const [reports, setReports] = useState<FileRotationReport[]>([]);
  // The run keeps what the server reported so the results can show it.
  const config = useMemo(
    () => ({
      ...autoRotateOperationConfig,
      customProcessor: (
        parameters: AutoRotateParameters,
        inputs: Parameters<typeof autoRotateProcessor>[1],
      ) => autoRotateProcessor(parameters, inputs, setReports),
    }),
    [],
  );
  const useAutoRotateOperation = () => useToolOperation(config);
  const base = useBaseTool('autoRotate', useAutoRotateParameters, useAutoRotateOperation, props);
  const { parameters, updateParameter } = base.params;
  return createToolFlow({
    files: { selectedFiles: base.selectedFiles, isCollapsed: base.hasResults },
    steps: [
      {
        title: t('autoRotate.settings', 'Settings'),
        isCollapsed: base.settingsCollapsed,
        onCollapsedClick: base.hasResults ? base.handleSettingsReset : undefined,
        content: (
          <AutoRotateSettings
            parameters={parameters}
            onParameterChange={updateParameter}
            disabled={base.endpointLoading || base.operation.isLoading}
          />
        ),
      },
      {
        title: t('autoRotate.report.title', 'Detection report'),
        isVisible: base.hasResults && reports.length > 0,
        isCollapsed: false,
        content: <DetectionReport reports={reports} />,
      },
    ],
    executeButton: {
      text: t('autoRotate.submit', 'Auto rotate'),
      onClick: base.handleExecute,
      endpointEnabled: base.endpointEnabled,
      paramsValid: base.params.validateParameters(),
      testId: 'autoRotate-submit',
    },
    review: {
      isVisible: base.hasResults,
      operation: base.operation,
      title: t('autoRotate.results', 'Rotated files'),
      onFileClick: base.handleThumbnailClick,
      onUndo: base.handleUndo,
    },
  });
}
