import { removePasswordOperationConfig, REMOVE_PASSWORD_FAILURE as FAILURE } from './operation';
import type { RemovePasswordParameters } from './parameters';
import RemovePasswordSettings from './Settings';
import type { ToolPanelProps } from '../framework/toolDefinition';
import { SettingsToolPanel, type SettingsTool } from '../toolSettings/SettingsToolPanel';

export const removePasswordSettingsTool: SettingsTool<RemovePasswordParameters> = {
  toolId: 'removePassword',
  config: removePasswordOperationConfig,
  endpointName: 'remove-password',
  failure: ['removePassword.error.failed', FAILURE],
  steps: [
    {
      id: 'password',
      title: ['removePassword.password.title', 'Password'],
      Settings: RemovePasswordSettings,
    },
  ],
  execute: ['removePassword.submit', 'Remove Password'],
  results: ['removePassword.results.title', 'Decrypted PDF'],
};

export default function Panel(props: ToolPanelProps) {
  return <SettingsToolPanel {...props} tool={removePasswordSettingsTool} />;
}
