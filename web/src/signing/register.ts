// The sign menu on the rail and the "signing" workbench.
import { registerWorkbenchView } from '../services/workbench/workbenchViews';
import { signMenuSeam } from '../services/seams/workbenchSeams';
import { SigningWorkspace } from './workspace/SigningWorkspace';
import { SignMenu } from './SignMenu';

signMenuSeam.set(SignMenu);
registerWorkbenchView('signing', SigningWorkspace);
