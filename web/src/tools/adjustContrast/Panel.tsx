import { useTranslation } from 'react-i18next';

import { createToolFlow } from '../framework/createToolFlow';
import type { ToolPanelProps } from '../../services/toolRegistry/types';
import { useBaseTool } from '../framework/useBaseTool';
import { useToolParameters } from '../framework/useToolParameters';
import { useToolOperation } from '../run/useToolOperation';
import { LivePreview } from './LivePreview';
import { adjustContrastOperationConfig, type AdjustContrastParameters } from './operation';
import AdjustContrastSettings from './Settings';

function useAdjustContrastParameters() {
  // Works in the browser: no server endpoint to check.
  return useToolParameters<AdjustContrastParameters>({
    defaultParameters: adjustContrastOperationConfig.defaultParameters,
    endpointName: '',
  });
}

const useAdjustContrastOperation = () => useToolOperation(adjustContrastOperationConfig);

export default function AdjustContrastPanel(props: ToolPanelProps) {
  const { t } = useTranslation();
  const base = useBaseTool('adjustContrast', useAdjustContrastParameters, useAdjustContrastOperation, props);
  const { parameters, updateParameter } = base.params;
  const settings = (group: 'basic' | 'colors') => (
    <AdjustContrastSettings
      group={group}
      parameters={parameters}
      onParameterChange={updateParameter}
      disabled={base.operation.isLoading}
    />
  );
  const onCollapsedClick = base.hasResults ? base.handleSettingsReset : undefined;
  return createToolFlow({
    files: { selectedFiles: base.selectedFiles, isCollapsed: base.hasResults },
    forceStepNumbers: true,
    steps: [
      {
        title: t('adjustContrast.basic', 'Basic Adjustments'),
        isCollapsed: base.settingsCollapsed,
        onCollapsedClick,
        content: settings('basic'),
      },
      {
        title: t('adjustContrast.colors', 'Adjust Colors'),
        isCollapsed: base.settingsCollapsed,
        onCollapsedClick,
        content: settings('colors'),
      },
    ],
    preview: <LivePreview files={base.selectedFiles} adjustments={parameters} />,
    executeButton: {
      text: t('adjustContrast.confirm', 'Confirm'),
      onClick: base.handleExecute,
      endpointEnabled: base.endpointEnabled,
      paramsValid: true,
      testId: 'adjustContrast-submit',
    },
    review: {
      isVisible: base.hasResults,
      operation: base.operation,
      title: t('adjustContrast.results', 'Adjusted files'),
      onFileClick: base.handleThumbnailClick,
      onUndo: base.handleUndo,
    },
  });
}
