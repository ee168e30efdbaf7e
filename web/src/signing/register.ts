// The sign menu on the rail and the "signing" workbench.
import { registerWorkbenchView } from '../frame/main/workbenchViews';
import { signMenuSeam } from '../frame/seams/workbenchSeams';
import { SigningWorkspace } from './workspace/SigningWorkspace';
import { SignMenu } from './SignMenu';

signMenuSeam.set(SignMenu);
registerWorkbenchView('signing', SigningWorkspace);
