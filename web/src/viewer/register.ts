// Puts the viewer into the frame's "viewer" workbench, loaded on first use.
import { lazy } from 'react';

import { registerWorkbenchView } from '../services/workbench/workbenchViews';

const Viewer = lazy(() => import('./workbench/Viewer'));

registerWorkbenchView('viewer', Viewer);
