import { registerWorkbenchView } from '../services/workbench/workbenchViews';
import { WorkbenchFileEditor } from './FileEditor';

registerWorkbenchView('fileEditor', WorkbenchFileEditor);
