// Puts the viewer into the frame's "viewer" workbench, loaded on first use, and gives the
// file model the viewer's engine to read added files' page facts with.
import { lazy } from 'react';

import { firstPageReaderSeam } from '../files/model/firstPageReader';
import { registerWorkbenchView } from '../services/workbench/workbenchViews';

const Viewer = lazy(() => import('./workbench/Viewer'));

registerWorkbenchView('viewer', Viewer);

firstPageReaderSeam.set(async (source, options) => {
  const { readFirstPageInEngine } = await import('./engine/firstPageReader');
  return readFirstPageInEngine(source, options);
});
