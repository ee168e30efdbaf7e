import type { ComponentType } from 'react';

import type { AutomationSettingsProps } from '../../services/toolRegistry/types';
import type { ToolSettingsProps } from './settingsProps';

/**
 * A tool's settings form as an automation step's form. A step saved by an older
 * version may lack keys, so its values lie over the tool's defaults.
 */
export function automationForm<P extends object>(
  Settings: ComponentType<ToolSettingsProps<P>>,
  defaults: P,
): ComponentType<AutomationSettingsProps> {
  return function AutomationForm({ parameters, onParameterChange, disabled }: AutomationSettingsProps) {
    return (
      <Settings
        parameters={{ ...defaults, ...(parameters as Partial<P>) }}
        onParameterChange={(key, value) => onParameterChange(String(key), value)}
        disabled={disabled}
      />
    );
  };
}
