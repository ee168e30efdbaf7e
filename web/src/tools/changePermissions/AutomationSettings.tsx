import type { AutomationSettingsProps } from '../../services/toolRegistry/types';
import { PermissionSettings } from './PermissionSettings';
import { NO_RESTRICTIONS, type PermissionFlags } from './permissions';

export default function ChangePermissionsAutomationSettings({
  parameters,
  onParameterChange,
  disabled,
}: AutomationSettingsProps) {
  const flags = { ...NO_RESTRICTIONS, ...(parameters as Partial<PermissionFlags>) };
  return (
    <PermissionSettings
      flags={flags}
      disabled={disabled}
      onChange={(next) => {
        for (const [flag, value] of Object.entries(next)) {
          if (flags[flag as keyof PermissionFlags] !== value) onParameterChange(flag, value);
        }
      }}
    />
  );
}
