import { memo } from 'react';

import { registerWorkbenchView } from '../services/workbench/workbenchViews';
import { PageTracks } from './ui/PageTracks';

// The editor takes nothing from the frame's redraws (it reads what it needs itself), and a
// redraw while the frame settles after the switch would run over its hundreds of tiles.
registerWorkbenchView('pageEditor', memo(PageTracks));
