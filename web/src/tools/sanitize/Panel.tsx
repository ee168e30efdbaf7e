import { sanitizeOperationConfig, SANITIZE_FAILURE as FAILURE } from './operation';
import type { SanitizeParameters } from './parameters';
import SanitizeSettings from './Settings';
import type { ToolPanelProps } from '../framework/toolDefinition';
import { SettingsToolPanel, type SettingsTool } from '../toolSettings/SettingsToolPanel';

export const sanitizeSettingsTool: SettingsTool<SanitizeParameters> = {
  toolId: 'sanitize',
  config: sanitizeOperationConfig,
  endpointName: 'sanitize-pdf',
  failure: ['sanitize.error.failed', FAILURE],
  steps: [
    { id: 'options', title: ['sanitize.options.title', 'Sanitisation Options'], Settings: SanitizeSettings },
  ],
  execute: ['sanitize.submit', 'Sanitise'],
  results: ['sanitize.results.title', 'Sanitised PDF'],
};

export default function Panel(props: ToolPanelProps) {
  return <SettingsToolPanel {...props} tool={sanitizeSettingsTool} />;
}
