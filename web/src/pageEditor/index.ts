export { PageTracks } from './ui/PageTracks';
