import { lazy, memo } from 'react';

import { registerWorkbenchView } from '../services/workbench/workbenchViews';

// Loaded when the page editor is first shown, not with the frame's first paint.
const PageTracks = lazy(() => import('./ui/PageTracks').then((module) => ({ default: module.PageTracks })));

// The editor takes nothing from the frame's redraws (it reads what it needs itself), and a
// redraw while the frame settles after the switch would run over its hundreds of tiles.
registerWorkbenchView('pageEditor', memo(PageTracks));
