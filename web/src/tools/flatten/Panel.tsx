import { flattenOperationConfig, FLATTEN_FAILURE as FAILURE } from './operation';
import type { FlattenParameters } from './parameters';
import FlattenSettings from './Settings';
import type { ToolPanelProps } from '../framework/toolDefinition';
import { SettingsToolPanel, type SettingsTool } from '../toolSettings/SettingsToolPanel';

export const flattenSettingsTool: SettingsTool<FlattenParameters> = {
  toolId: 'flatten',
  config: flattenOperationConfig,
  endpointName: 'flatten',
  failure: ['flatten.error.failed', FAILURE],
  steps: [{ id: 'options', title: ['flatten.options.title', 'Settings'], Settings: FlattenSettings }],
  execute: ['flatten.submit', 'Flatten'],
  results: ['flatten.results.title', 'Flattened PDF'],
};

export default function Panel(props: ToolPanelProps) {
  return <SettingsToolPanel {...props} tool={flattenSettingsTool} />;
}
