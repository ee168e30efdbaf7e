import { repairOperationConfig, REPAIR_FAILURE as FAILURE } from './operation';
import type { ToolPanelProps } from '../framework/toolDefinition';
import { SettingsToolPanel, type SettingsTool } from '../toolSettings/SettingsToolPanel';

export const repairSettingsTool: SettingsTool<Record<string, never>> = {
  toolId: 'repair',
  config: repairOperationConfig,
  endpointName: 'repair',
  failure: ['repair.error.failed', FAILURE],
  steps: [],
  execute: ['repair.submit', 'Repair'],
  results: ['repair.results.title', 'Repaired PDF'],
};

export default function Panel(props: ToolPanelProps) {
  return <SettingsToolPanel {...props} tool={repairSettingsTool} />;
}
