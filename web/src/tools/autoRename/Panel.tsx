import {
  autoRenameOperationConfig,
  AUTO_RENAME_FAILURE as FAILURE,
  type AutoRenameParameters,
} from './operation';
import AutoRenameSettings from './Settings';
import type { ToolPanelProps } from '../framework/toolDefinition';
import { SettingsToolPanel, type SettingsTool } from '../toolSettings/SettingsToolPanel';

export const autoRenameSettingsTool: SettingsTool<AutoRenameParameters> = {
  toolId: 'autoRename',
  config: autoRenameOperationConfig,
  endpointName: 'auto-rename',
  failure: ['autoRename.error.failed', FAILURE],
  steps: [{ id: 'options', title: ['autoRename.options.title', 'Settings'], Settings: AutoRenameSettings }],
  execute: ['autoRename.submit', 'Auto Rename'],
  results: ['autoRename.results.title', 'Renamed PDF'],
};

export default function Panel(props: ToolPanelProps) {
  return <SettingsToolPanel {...props} tool={autoRenameSettingsTool} />;
}
