import type { FileContextState, TarnwellFile, TarnwellFileStub } from './types';

/** Read access to the state and the bytes held beside it. */
export function createFileSelectors(getState: () => FileContextState, files: Map<string, TarnwellFile>) {
  const present = <T>(values: Array<T | undefined>) =>
    values.filter((value): value is T => value !== undefined);
  const idsOr = (ids?: string[]) => ids ?? getState().files.ids;
  const getFile = (id: string) => files.get(id);
  const getTarnwellFileStub = (id: string): TarnwellFileStub | undefined => getState().files.byId[id];
  return {
    getFile,
    getFiles: (ids?: string[]) => present(idsOr(ids).map(getFile)),
    getTarnwellFileStub,
    getTarnwellFileStubs: (ids?: string[]) => present(idsOr(ids).map(getTarnwellFileStub)),
    getAllFileIds: () => getState().files.ids,
    getSelectedFiles: () => present(getState().ui.selectedFileIds.map(getFile)),
    getSelectedTarnwellFileStubs: () => present(getState().ui.selectedFileIds.map(getTarnwellFileStub)),
    getPinnedFileIds: () => [...getState().pinnedFiles],
    getPinnedFiles: () => present([...getState().pinnedFiles].map(getFile)),
    getPinnedTarnwellFileStubs: () => present([...getState().pinnedFiles].map(getTarnwellFileStub)),
    isFilePinned: (file: TarnwellFile) => getState().pinnedFiles.has(file.fileId),
    getFilesSignature: () =>
      present(getState().files.ids.map(getTarnwellFileStub))
        .map((stub) => `${stub.id}:${stub.size}:${stub.lastModified}`)
        .join('|'),
  };
}

export type FileSelectors = ReturnType<typeof createFileSelectors>;
