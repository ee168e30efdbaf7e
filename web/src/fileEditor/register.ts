import { lazy } from 'react';

import { registerWorkbenchView } from '../services/workbench/workbenchViews';

// Loaded when the file editor is first shown, not with the frame's first paint.
const WorkbenchFileEditor = lazy(() =>
  import('./FileEditor').then((module) => ({ default: module.WorkbenchFileEditor })),
);

registerWorkbenchView('fileEditor', WorkbenchFileEditor);
