import type { ComponentType, ReactNode } from 'react';

import { createToolFlow, type FlowStep } from '../framework/createToolFlow';
import type { ToolOperationConfig } from '../framework/operationBuilders';
import type { ToolPanelProps } from '../framework/toolDefinition';
import type { DisabledReason } from '../framework/toolFlowRules';
import { useBaseTool, type BaseToolOptions } from '../framework/useBaseTool';
import { useToolParameters } from '../framework/useToolParameters';
import { useToolOperation } from '../run/useToolOperation';
import type { ToolSettingsProps } from './settingsProps';

export interface SettingsToolPanelTexts {
  settings: string;
  submit: string;
  loading?: string;
  results: string;
  /** Extra words for the settings step's info icon. */
  tooltip?: ReactNode;
}

export interface SettingsToolPanelProps<P> {
  panelProps: ToolPanelProps;
  toolName: string;
  config: ToolOperationConfig<P>;
  endpointName: string | ((parameters: P) => string);
  /** The settings form; without one the panel is only the files, the button and the review. */
  Settings?: ComponentType<ToolSettingsProps<P> & { previewFile?: File | null }>;
  texts: SettingsToolPanelTexts;
  options?: BaseToolOptions;
  /** Steps before and after the settings step. */
  leadingSteps?: (state: StepState) => FlowStep[];
  trailingSteps?: (state: StepState) => FlowStep[];
  preview?: ReactNode;
  notice?: ReactNode;
  disabledReason?: DisabledReason | null;
  belowExecuteButton?: ReactNode;
}

export interface StepState {
  collapsed: boolean;
  onCollapsedClick?: () => void;
}

/**
 * The panel most page tools share: the Files step, one settings step made of the
 * tool's settings form, the run button and the review.
 */
export function SettingsToolPanel<P>({
  panelProps,
  toolName,
  config,
  endpointName,
  Settings,
  texts,
  options,
  leadingSteps,
  trailingSteps,
  preview,
  notice,
  disabledReason,
  belowExecuteButton,
}: SettingsToolPanelProps<P>) {
  // Named as hooks: useBaseTool calls them on every render, in this order.
  const useParameters = () =>
    useToolParameters<P>({
      defaultParameters: config.defaultParameters,
      endpointName,
      validateFn: config.validateParams,
    });
  const useOperation = () => useToolOperation(config);
  const base = useBaseTool(toolName, useParameters, useOperation, panelProps, options);
  const { parameters, updateParameter } = base.params;
  const onCollapsedClick = base.hasResults ? base.handleSettingsReset : undefined;
  const stepState: StepState = { collapsed: base.settingsCollapsed, onCollapsedClick };
  const settingsSteps: FlowStep[] = Settings
    ? [
        {
          title: texts.settings,
          isCollapsed: base.settingsCollapsed,
          onCollapsedClick,
          tooltip: texts.tooltip,
          content: (
            <Settings
              parameters={parameters}
              onParameterChange={updateParameter}
              disabled={base.endpointLoading || base.operation.isLoading}
              previewFile={base.selectedFiles[0] ?? null}
            />
          ),
        },
      ]
    : [];
  const steps = [
    ...(leadingSteps?.(stepState) ?? []),
    ...settingsSteps,
    ...(trailingSteps?.(stepState) ?? []),
  ];
  return createToolFlow({
    files: { selectedFiles: base.selectedFiles, isCollapsed: base.hasResults, minFiles: options?.minFiles },
    ignoreViewerScope: options?.ignoreViewerScope,
    steps,
    preview,
    executeButton: {
      text: texts.submit,
      loadingText: texts.loading,
      onClick: base.handleExecute,
      endpointEnabled: base.endpointEnabled,
      paramsValid: base.params.validateParameters(),
      disabledReason,
      testId: `${toolName}-submit`,
    },
    belowExecuteButton,
    review: {
      isVisible: base.hasResults,
      operation: base.operation,
      title: texts.results,
      onFileClick: base.handleThumbnailClick,
      onUndo: base.handleUndo,
      notice,
    },
  });
}
