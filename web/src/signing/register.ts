// The sign menu on the rail and the "signing" workbench.
import { lazy } from 'react';

import { registerWorkbenchView } from '../services/workbench/workbenchViews';
import { signMenuSeam } from '../services/seams/workbenchSeams';
import { SignMenu } from './SignMenu';

// The workspace loads when the signing view is first shown; the menu is on the rail from the start.
const SigningWorkspace = lazy(() =>
  import('./workspace/SigningWorkspace').then((module) => ({ default: module.SigningWorkspace })),
);

signMenuSeam.set(SignMenu);
registerWorkbenchView('signing', SigningWorkspace);
