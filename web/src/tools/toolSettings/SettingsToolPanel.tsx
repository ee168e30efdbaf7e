import { useEffect, useMemo, type ComponentType, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';

import { errorMessageWithFallback } from '../../server/replyHelpers';
import { createToolFlow } from '../framework/createToolFlow';
import type { ToolOperationConfig } from '../framework/operationBuilders';
import type { ToolPanelProps } from '../framework/toolDefinition';
import { useAccordionSteps } from '../framework/useAccordionSteps';
import { useBaseTool, type BaseTool, type BaseToolOptions } from '../framework/useBaseTool';
import { useToolParameters, type ToolParameters } from '../framework/useToolParameters';
import { useToolOperation, type ToolOperation } from '../run/useToolOperation';
import type { SettingsProps } from './settingsProps';
import { tableText } from './tableText';

/** A key and its English text. */
export type Text = readonly [key: string, english: string];

export interface SettingsStep<P> {
  id: string;
  title: Text;
  Settings: ComponentType<SettingsProps<P>>;
  isVisible?: (parameters: P) => boolean;
}

export interface SettingsTool<P> {
  toolId: string;
  config: ToolOperationConfig<P>;
  endpointName: string | ((parameters: P) => string);
  /** The tool's own failure text when the server says nothing usable. */
  failure: Text;
  /** A tool whose failure text needs more than the reply body, e.g. OCR's hint. */
  getErrorMessage?: (error: unknown) => string;
  steps: ReadonlyArray<SettingsStep<P>>;
  execute: Text;
  results: Text;
}

export type SettingsBase<P> = BaseTool<ToolParameters<P>, ToolOperation<P>>;

/** The parameter state and run of a settings-driven tool, wired by the common tool hook. */
export function useSettingsTool<P>(
  tool: SettingsTool<P>,
  props: ToolPanelProps,
  options?: BaseToolOptions,
): SettingsBase<P> {
  const { config, endpointName, failure } = tool;
  const operationConfig = useMemo(
    () => ({
      ...config,
      getErrorMessage:
        tool.getErrorMessage ?? ((error: unknown) => errorMessageWithFallback(error, tableText(...failure))),
    }),
    [config, failure, tool.getErrorMessage],
  );
  const validateFn = config.validateParams;
  const useParams = () =>
    useToolParameters<P>({ defaultParameters: config.defaultParameters, endpointName, validateFn });
  const useOperation = () => useToolOperation<P>(operationConfig);
  return useBaseTool(tool.toolId, useParams, useOperation, props, options);
}

interface SettingsToolPanelProps<P> extends ToolPanelProps {
  tool: SettingsTool<P>;
  /** A base made by the caller, when the panel adds work of its own around it. */
  base?: SettingsBase<P>;
  notice?: ReactNode;
  preview?: ReactNode;
  belowExecuteButton?: ReactNode;
  executeDisabled?: boolean;
  /** Opens a step from outside (a failed permission read opens its step). */
  openStep?: string;
  forceStepNumbers?: boolean;
}

function SettingsToolFlow<P>({
  tool,
  base,
  ...props
}: SettingsToolPanelProps<P> & { base: SettingsBase<P> }) {
  useTranslation();
  const { parameters, updateParameter } = base.params;
  const visibleSteps = tool.steps.filter((step) => step.isVisible?.(parameters) ?? true);
  const accordion = useAccordionSteps<string>({
    initialStep: tool.steps[0]?.id ?? '',
    stateConditions: { hasFiles: base.hasFiles, hasResults: base.hasResults },
    noneValue: '',
    afterResults: base.handleSettingsReset,
  });
  const { setOpenStep } = accordion;
  useEffect(() => {
    if (props.openStep) setOpenStep(props.openStep);
  }, [props.openStep, setOpenStep]);
  const disabled = base.endpointLoading || base.operation.isLoading;
  return createToolFlow({
    files: { selectedFiles: base.selectedFiles, isCollapsed: base.hasResults },
    forceStepNumbers: props.forceStepNumbers,
    steps: visibleSteps.map((step) => ({
      title: tableText(...step.title),
      isCollapsed: visibleSteps.length === 1 ? base.settingsCollapsed : accordion.getCollapsedState(step.id),
      onCollapsedClick:
        visibleSteps.length === 1
          ? base.hasResults
            ? base.handleSettingsReset
            : undefined
          : () => accordion.handleStepToggle(step.id),
      content: (
        <step.Settings parameters={parameters} onParameterChange={updateParameter} disabled={disabled} />
      ),
    })),
    preview: props.preview,
    executeButton: {
      text: tableText(...tool.execute),
      onClick: base.handleExecute,
      endpointEnabled: base.endpointEnabled,
      paramsValid: base.params.validateParameters(),
      disabled: props.executeDisabled,
      testId: `${tool.toolId}-submit`,
    },
    belowExecuteButton: props.belowExecuteButton,
    review: {
      isVisible: base.hasResults,
      operation: base.operation,
      title: tableText(...tool.results),
      onFileClick: base.handleThumbnailClick,
      onUndo: base.handleUndo,
      notice: props.notice,
    },
  });
}

function OwnBasePanel<P>(props: SettingsToolPanelProps<P>) {
  const base = useSettingsTool(props.tool, props);
  return <SettingsToolFlow {...props} base={base} />;
}

/** A tool panel made of settings steps, an execute button and the review. */
export function SettingsToolPanel<P>(props: SettingsToolPanelProps<P>) {
  return props.base ? <SettingsToolFlow {...props} base={props.base} /> : <OwnBasePanel {...props} />;
}
