import { registerWorkbenchView } from '../frame/main/workbenchViews';
import { FileEditor } from './FileEditor';

registerWorkbenchView('fileEditor', FileEditor);
