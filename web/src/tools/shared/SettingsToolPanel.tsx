import { useEffect, useMemo, type ComponentType, type ReactNode } from 'react';

import { errorMessageWithFallback } from '../../server/replyHelpers';
import { createToolFlow, type FlowStep } from '../framework/createToolFlow';
import type { ToolOperationConfig } from '../framework/operationBuilders';
import type { ToolPanelProps } from '../../services/toolRegistry/types';
import type { DisabledReason } from '../framework/toolFlowRules';
import { useAccordionSteps } from '../framework/useAccordionSteps';
import { useBaseTool, type BaseTool, type BaseToolOptions } from '../framework/useBaseTool';
import { useToolParameters, type ToolParameters } from '../framework/useToolParameters';
import { useToolOperation, type ToolOperation } from '../run/useToolOperation';
import type { ToolSettingsProps } from './settingsProps';

type SettingsForm<P> = ComponentType<ToolSettingsProps<P> & { previewFile?: File | null }>;

/** One settings step: a titled form over the tool's parameters. */
export interface SettingsStep<P> {
  id: string;
  title: string;
  Settings: SettingsForm<P>;
  /** Extra words for the step's info icon. */
  tooltip?: ReactNode;
  isVisible?: (parameters: P) => boolean;
}

/** What the parameter state and the run of a settings-driven tool are made from. */
export interface SettingsRun<P> {
  toolName: string;
  config: ToolOperationConfig<P>;
  endpointName: string | ((parameters: P) => string);
  /** The tool's own failure text, for when the server says nothing usable. */
  failureText?: string;
  /** A tool whose failure text needs more than the reply body, e.g. OCR's hint. */
  getErrorMessage?: (error: unknown) => string;
  options?: BaseToolOptions;
}

export type SettingsBase<P> = BaseTool<ToolParameters<P>, ToolOperation<P>>;

/** The parameter state and run of a settings-driven tool, wired by the common tool hook. */
export function useSettingsTool<P>(run: SettingsRun<P>, panelProps: ToolPanelProps): SettingsBase<P> {
  const { config, endpointName, failureText, getErrorMessage } = run;
  const operationConfig = useMemo(() => {
    if (getErrorMessage) return { ...config, getErrorMessage };
    if (failureText === undefined) return config;
    return { ...config, getErrorMessage: (error: unknown) => errorMessageWithFallback(error, failureText) };
  }, [config, failureText, getErrorMessage]);
  // Named as hooks: useBaseTool calls them on every render, in this order.
  const useParameters = () =>
    useToolParameters<P>({
      defaultParameters: config.defaultParameters,
      endpointName,
      validateFn: config.validateParams,
    });
  const useOperation = () => useToolOperation<P>(operationConfig);
  return useBaseTool(run.toolName, useParameters, useOperation, panelProps, run.options);
}

export interface SettingsToolPanelTexts {
  /** The title of the single step made of `Settings`. */
  settings?: string;
  submit: string;
  loading?: string;
  results: string;
  /** Extra words for the single step's info icon. */
  tooltip?: ReactNode;
}

export interface StepState {
  collapsed: boolean;
  onCollapsedClick?: () => void;
}

export interface SettingsToolPanelProps<P> extends SettingsRun<P> {
  panelProps: ToolPanelProps;
  /** A single settings form, titled `texts.settings`. */
  Settings?: SettingsForm<P>;
  /** Several settings steps, one open at a time. */
  steps?: ReadonlyArray<SettingsStep<P>>;
  texts: SettingsToolPanelTexts;
  /** A base made by the caller, when the panel adds work of its own around it. */
  base?: SettingsBase<P>;
  /** Steps before the settings steps that are not forms over the parameters. */
  leadingSteps?: (state: StepState) => FlowStep[];
  preview?: ReactNode;
  notice?: ReactNode;
  disabledReason?: DisabledReason | null;
  executeDisabled?: boolean;
  belowExecuteButton?: ReactNode;
  /** Opens a step from outside (a failed permission read opens its step). */
  openStep?: string;
  forceStepNumbers?: boolean;
}

function settingsSteps<P>({
  Settings,
  steps,
  texts,
}: SettingsToolPanelProps<P>): ReadonlyArray<SettingsStep<P>> {
  if (steps) return steps;
  if (!Settings) return [];
  return [{ id: 'settings', title: texts.settings ?? '', Settings, tooltip: texts.tooltip }];
}

function SettingsToolFlow<P>(props: SettingsToolPanelProps<P> & { base: SettingsBase<P> }) {
  const { base, texts, options } = props;
  const { parameters, updateParameter } = base.params;
  const allSteps = settingsSteps(props);
  const visibleSteps = allSteps.filter((step) => step.isVisible?.(parameters) ?? true);
  const accordion = useAccordionSteps<string>({
    initialStep: allSteps[0]?.id ?? '',
    stateConditions: { hasFiles: base.hasFiles, hasResults: base.hasResults },
    noneValue: '',
    afterResults: base.handleSettingsReset,
  });
  const { setOpenStep } = accordion;
  useEffect(() => {
    if (props.openStep) setOpenStep(props.openStep);
  }, [props.openStep, setOpenStep]);

  // One step folds with the results; several fold like an accordion.
  const single = visibleSteps.length <= 1;
  const onCollapsedClick = base.hasResults ? base.handleSettingsReset : undefined;
  const stepState: StepState = { collapsed: base.settingsCollapsed, onCollapsedClick };
  const disabled = base.endpointLoading || base.operation.isLoading;
  const previewFile = base.selectedFiles[0] ?? null;
  const steps: FlowStep[] = [
    ...(props.leadingSteps?.(stepState) ?? []),
    ...visibleSteps.map((step) => ({
      title: step.title,
      tooltip: step.tooltip,
      isCollapsed: single ? base.settingsCollapsed : accordion.getCollapsedState(step.id),
      onCollapsedClick: single ? onCollapsedClick : () => accordion.handleStepToggle(step.id),
      content: (
        <step.Settings
          parameters={parameters}
          onParameterChange={updateParameter}
          disabled={disabled}
          previewFile={previewFile}
        />
      ),
    })),
  ];
  return createToolFlow({
    files: { selectedFiles: base.selectedFiles, isCollapsed: base.hasResults, minFiles: options?.minFiles },
    ignoreViewerScope: options?.ignoreViewerScope,
    forceStepNumbers: props.forceStepNumbers,
    steps,
    preview: props.preview,
    executeButton: {
      text: texts.submit,
      loadingText: texts.loading,
      onClick: base.handleExecute,
      endpointEnabled: base.endpointEnabled,
      paramsValid: base.params.validateParameters(),
      disabled: props.executeDisabled,
      disabledReason: props.disabledReason,
      testId: `${props.toolName}-submit`,
    },
    belowExecuteButton: props.belowExecuteButton,
    review: {
      isVisible: base.hasResults,
      operation: base.operation,
      title: texts.results,
      onFileClick: base.handleThumbnailClick,
      onUndo: base.handleUndo,
      notice: props.notice,
    },
  });
}

function OwnBasePanel<P>(props: SettingsToolPanelProps<P>) {
  const base = useSettingsTool(props, props.panelProps);
  return <SettingsToolFlow {...props} base={base} />;
}

/**
 * The panel settings-driven tools share: the Files step, the tool's settings
 * steps, the run button and the review.
 */
export function SettingsToolPanel<P>(props: SettingsToolPanelProps<P>) {
  return props.base ? <SettingsToolFlow {...props} base={props.base} /> : <OwnBasePanel {...props} />;
}
