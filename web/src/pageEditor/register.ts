import { registerWorkbenchView } from '../frame/main/workbenchViews';
import { PageTracks } from './ui/PageTracks';

registerWorkbenchView('pageEditor', PageTracks);
