import { registerWorkbenchView } from '../frame/main/workbenchViews';
import { WorkbenchFileEditor } from './FileEditor';

registerWorkbenchView('fileEditor', WorkbenchFileEditor);
