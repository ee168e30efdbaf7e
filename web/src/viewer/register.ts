// Puts the viewer into the frame's "viewer" workbench, loaded on first use, and gives the
// file model the viewer's engine to read added files' page facts with, and to start ahead
// of a file on its way.
import { lazy } from 'react';

import { enginePreloadSeam } from '../files/model/enginePreload';
import { firstPageReaderSeam } from '../files/model/firstPageReader';
import { registerWorkbenchView } from '../services/workbench/workbenchViews';

const Viewer = lazy(() => import('./workbench/Viewer'));

registerWorkbenchView('viewer', Viewer);

firstPageReaderSeam.set(async (source, options) => {
  const { readFirstPageInEngine } = await import('./engine/firstPageReader');
  return readFirstPageInEngine(source, options);
});

enginePreloadSeam.set(() => {
  // A failed start is forgotten by the host; the view that needs the engine starts it again.
  void import('./engine/engineHost').then(
    ({ sharedEngineHost }) => void sharedEngineHost(),
    () => undefined,
  );
});
