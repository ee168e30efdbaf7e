import { unlockPDFFormsOperationConfig, UNLOCK_FORMS_FAILURE as FAILURE } from './operation';
import type { ToolPanelProps } from '../framework/toolDefinition';
import { SettingsToolPanel, type SettingsTool } from '../toolSettings/SettingsToolPanel';

export const unlockPDFFormsSettingsTool: SettingsTool<Record<string, never>> = {
  toolId: 'unlockPDFForms',
  config: unlockPDFFormsOperationConfig,
  endpointName: 'unlock-pdf-forms',
  failure: ['unlockPDFForms.error.failed', FAILURE],
  steps: [],
  execute: ['unlockPDFForms.submit', 'Unlock Forms'],
  results: ['unlockPDFForms.results.title', 'Unlocked PDF'],
};

export default function Panel(props: ToolPanelProps) {
  return <SettingsToolPanel {...props} tool={unlockPDFFormsSettingsTool} />;
}
