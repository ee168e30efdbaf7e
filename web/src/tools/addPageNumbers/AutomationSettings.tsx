import type { AutomationSettingsProps } from '../../services/toolRegistry/types';
import { automationForm } from '../shared/automationForm';
import type { ToolSettingsProps } from '../shared/settingsProps';
import { defaultAddPageNumbersParameters, type AddPageNumbersParameters } from './operation';
import AddPageNumbersSettings from './Settings';

const StepSettings = (props: ToolSettingsProps<AddPageNumbersParameters>) => (
  <AddPageNumbersSettings {...props} asAutomationStep />
);

/** Add Page Numbers as an automation step: where and on which pages, then how the numbers look. */
const AddPageNumbersAutomationSettings: React.ComponentType<AutomationSettingsProps> = automationForm(
  StepSettings,
  defaultAddPageNumbersParameters,
);
export default AddPageNumbersAutomationSettings;
