import type { ComponentType } from 'react';

import type { AutomationSettingsProps } from '../framework/toolDefinition';

/** A tool's settings form: the same component serves the panel and an automation step. */
export interface ToolSettingsProps<P> {
  parameters: P;
  onParameterChange: <K extends keyof P & string>(key: K, value: P[K]) => void;
  disabled?: boolean;
}

/** The settings form as the registry's automation form: automation hands the keys in as plain strings. */
export function asAutomationSettings<P>(
  component: ComponentType<ToolSettingsProps<P>>,
): ComponentType<AutomationSettingsProps> {
  return component as unknown as ComponentType<AutomationSettingsProps>;
}
