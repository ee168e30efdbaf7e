export { getAddProgress, subscribeAddProgress, type AddProgress } from './addProgress';
export { copyFilePart, MAX_IN_MEMORY_PART_BYTES } from '../../lib/copyFilePart';
export type { AddFilesOptions, AddStubsOptions, FileActions } from './fileActions';
export { computePageMetadata } from './enginesAdapter';
export { FileContextProvider, type FileContextValue } from './FileContextProvider';
export { createFileId, createQuickKey } from './fileId';
export {
  shallowEqual,
  useFileActions,
  useFileContext,
  useFileSelectors,
  useFileState,
  useSelectedFileIds,
  useWorkbenchFiles,
} from './hooks';
export type { FileSelectors } from './selectors';
export { createChildStub, createNewStub, createVersionedOutputs, type VersionedOutputs } from './stubs';
export { isTarnwellFile, toTarnwellFile } from './tarnwellFile';
export type {
  FileContextState,
  ProcessedFile,
  ProcessedPage,
  TarnwellFile,
  TarnwellFileStub,
  ToolHistoryEntry,
} from './types';
