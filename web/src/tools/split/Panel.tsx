import { useTranslation } from 'react-i18next';

import { useToolRegistry } from '../../services/toolRegistry/toolRegistryContext';
import type { ToolPanelProps } from '../../services/toolRegistry/types';
import { createToolFlow } from '../framework/createToolFlow';
import { useBaseTool } from '../framework/useBaseTool';
import { useToolParameters } from '../framework/useToolParameters';
import { useToolOperation } from '../run/useToolOperation';
import { splitMethodText } from './methods';
import { SplitMethodCards } from './MethodCards';
import { SplitMethodSettings } from './MethodSettings';
import {
  splitEndpointKey,
  splitOperationConfig,
  validateSplitParameters,
  type SplitParameters,
} from './operation';

function useSplitParameters() {
  return useToolParameters<SplitParameters>({
    defaultParameters: splitOperationConfig.defaultParameters,
    endpointName: splitEndpointKey,
    validateFn: validateSplitParameters,
  });
}

const useSplitOperation = () => useToolOperation(splitOperationConfig);

/** Split: first a method card, then that method's settings. */
export default function SplitPanel(props: ToolPanelProps) {
  const { t } = useTranslation();
  const base = useBaseTool('split', useSplitParameters, useSplitOperation, props);
  const { endpointAvailability: availability } = useToolRegistry();
  const isEnabled = (key: string) => availability?.[key]?.enabled !== false;
  const { parameters, updateParameter } = base.params;
  const method = parameters.method;
  const chosen = method === '' ? null : splitMethodText(t, method);
  return createToolFlow({
    files: { selectedFiles: base.selectedFiles, isCollapsed: base.hasResults },
    steps: [
      {
        title: chosen ? `${chosen.prefix} ${chosen.name}` : t('split.chooseMethod', 'Choose a split method'),
        isCollapsed: base.settingsCollapsed || method !== '',
        onCollapsedClick: () => {
          if (base.hasResults) base.handleSettingsReset();
          updateParameter('method', '');
        },
        content: (
          <SplitMethodCards
            onChoose={(next) => updateParameter('method', next)}
            isEndpointEnabled={isEnabled}
            disabled={base.operation.isLoading}
          />
        ),
      },
      {
        title: chosen ? `${chosen.prefix} ${chosen.name}` : t('split.settings', 'Settings'),
        isVisible: method !== '',
        isCollapsed: base.settingsCollapsed,
        onCollapsedClick: base.hasResults ? base.handleSettingsReset : undefined,
        content: (
          <SplitMethodSettings
            parameters={parameters}
            onParameterChange={updateParameter}
            disabled={base.endpointLoading || base.operation.isLoading}
          />
        ),
      },
    ],
    executeButton: {
      text: t('split.submit', 'Split'),
      isVisible: method !== '',
      onClick: base.handleExecute,
      endpointEnabled: base.endpointEnabled,
      paramsValid: base.params.validateParameters(),
      testId: 'split-submit',
    },
    review: {
      isVisible: base.hasResults,
      operation: base.operation,
      title: t('split.results', 'Split files'),
      onFileClick: base.handleThumbnailClick,
      onUndo: base.handleUndo,
    },
  });
}
