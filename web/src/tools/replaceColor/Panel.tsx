import { replaceColorOperationConfig, REPLACE_COLOR_FAILURE as FAILURE } from './operation';
import type { ReplaceColorParameters } from './parameters';
import ReplaceColorSettings from './Settings';
import type { ToolPanelProps } from '../framework/toolDefinition';
import { SettingsToolPanel, type SettingsTool } from '../toolSettings/SettingsToolPanel';

export const replaceColorSettingsTool: SettingsTool<ReplaceColorParameters> = {
  toolId: 'replaceColor',
  config: replaceColorOperationConfig,
  endpointName: 'replace-invert-pdf',
  failure: ['replaceColor.error.failed', FAILURE],
  steps: [
    {
      id: 'options',
      title: ['replaceColor.options.title', 'Colour Settings'],
      Settings: ReplaceColorSettings,
    },
  ],
  execute: ['replaceColor.submit', 'Apply'],
  results: ['replaceColor.results.title', 'Recoloured PDF'],
};

export default function Panel(props: ToolPanelProps) {
  return <SettingsToolPanel {...props} tool={replaceColorSettingsTool} />;
}
