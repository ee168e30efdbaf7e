export { filesFromDrop, isFileDrag } from './dropHelpers';
