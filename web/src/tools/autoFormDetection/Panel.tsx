import { Text } from '@mantine/core';
import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { createToolFlow } from '../framework/createToolFlow';
import type { ToolPanelProps } from '../../services/toolRegistry/types';
import { useBaseTool } from '../framework/useBaseTool';
import { useToolParameters } from '../framework/useToolParameters';
import { useToolOperation } from '../run/useToolOperation';
import { DetectionResults } from './DetectionResults';
import {
  AUTO_FORM_DETECTION_ENDPOINT_KEY,
  autoFormDetectionOperationConfig,
  DETECTION_SUMMARY_EVENT,
  type AutoFormDetectionParameters,
  type DetectionSummary,
} from './operation';
import AutoFormDetectionSettings from './Settings';

function useDetectionParameters() {
  return useToolParameters<AutoFormDetectionParameters>({
    defaultParameters: autoFormDetectionOperationConfig.defaultParameters,
    endpointName: AUTO_FORM_DETECTION_ENDPOINT_KEY,
  });
}

const useDetectionOperation = () => useToolOperation(autoFormDetectionOperationConfig);

export default function AutoFormDetectionPanel(props: ToolPanelProps) {
  const { t } = useTranslation();
  const base = useBaseTool('autoFormDetection', useDetectionParameters, useDetectionOperation, props);
  const { parameters, updateParameter } = base.params;
  const [summary, setSummary] = useState<DetectionSummary | null>(null);
  const running = base.operation.isLoading;

  useEffect(() => {
    const onSummary = (event: Event) => setSummary((event as CustomEvent<DetectionSummary>).detail);
    window.addEventListener(DETECTION_SUMMARY_EVENT, onSummary);
    return () => window.removeEventListener(DETECTION_SUMMARY_EVENT, onSummary);
  }, []);
  // A summary belongs to the results it came with: a new run or cleared results forget it.
  const wasRunning = useRef(running);
  const hadResults = useRef(base.hasResults);
  useEffect(() => {
    const started = running && !wasRunning.current;
    const cleared = !base.hasResults && hadResults.current;
    wasRunning.current = running;
    hadResults.current = base.hasResults;
    if (started || cleared) setSummary(null);
  }, [running, base.hasResults]);

  return createToolFlow({
    files: { selectedFiles: base.selectedFiles, isCollapsed: base.hasResults },
    steps: [
      {
        title: t('autoFormDetection.settings', 'Settings'),
        isCollapsed: base.settingsCollapsed,
        onCollapsedClick: base.hasResults ? base.handleSettingsReset : undefined,
        content: (
          <>
            <AutoFormDetectionSettings
              parameters={parameters}
              onParameterChange={updateParameter}
              disabled={base.endpointLoading || running}
            />
            {running && (
              <Text size="xs" c="dimmed" mt="xs">
                {t('autoFormDetection.analyzing', 'Analyzing your document...')}
              </Text>
            )}
          </>
        ),
      },
      {
        title: t('autoFormDetection.results', 'Detection results'),
        isVisible: base.hasResults && summary !== null,
        isCollapsed: false,
        content: summary ? <DetectionResults summary={summary} /> : null,
      },
    ],
    executeButton: {
      text: t('autoFormDetection.submit', 'Detect form fields'),
      loadingText: t('autoFormDetection.running', 'Detecting form fields...'),
      onClick: base.handleExecute,
      endpointEnabled: base.endpointEnabled,
      paramsValid: base.params.validateParameters(),
      testId: 'autoFormDetection-submit',
    },
    review: {
      isVisible: base.hasResults,
      operation: base.operation,
      title: t('autoFormDetection.review', 'Review fillable PDF'),
      onFileClick: base.handleThumbnailClick,
      onUndo: base.handleUndo,
    },
  });
}
