import { useMemo } from 'react';

import { useFrameFiles } from '../../services/seams/frameFiles';
import { useNavigationState } from '../../services/navigation/NavigationProvider';
import { shallowEqual, useFileSelectors, useFileState } from '../../files/model/hooks';
import type { TarnwellFile, TarnwellFileStub } from '../../files/model/types';
import { viewScopedFileIds } from './viewScope';

export interface WorkbenchScope {
  workbench: string;
  /** The files the tool works on, in workbench order: the ids, the loaded files and their records. */
  ids: string[];
  files: TarnwellFile[];
  stubs: TarnwellFileStub[];
  workbenchFileCount: number;
  /** Workbench files whose bytes have arrived. */
  loadedFileCount: number;
  activeFileName: string | null;
}

/** The workbench as a tool panel sees it. */
export function useWorkbenchScope(ignoreViewerScope = false): WorkbenchScope {
  const { workbench } = useNavigationState();
  const { files: frameFiles, activeFileIndex } = useFrameFiles();
  const selectors = useFileSelectors();
  const {
    ids: workbenchIds,
    selected,
    byId,
  } = useFileState(
    (state) => ({ ids: state.files.ids, selected: state.ui.selectedFileIds, byId: state.files.byId }),
    shallowEqual,
  );
  const active = frameFiles[activeFileIndex] ?? null;
  const activeFileId = active?.id ?? null;
  const loadedFileCount = selectors.getFiles(workbenchIds).length;
  return useMemo(() => {
    const chosen = new Set(
      viewScopedFileIds({
        workbench,
        activeFileId,
        selectedFileIds: selected,
        workbenchFileIds: workbenchIds,
        ignoreViewerScope,
      }),
    );
    const ids = workbenchIds.filter((id) => chosen.has(id));
    return {
      workbench,
      ids,
      files: selectors.getFiles(ids),
      stubs: ids.map((id) => byId[id]).filter((stub): stub is TarnwellFileStub => stub !== undefined),
      workbenchFileCount: workbenchIds.length,
      loadedFileCount,
      activeFileName: active?.name ?? null,
    };
    // loadedFileCount stands in for the byte map, which is not itself state.
  }, [
    workbench,
    activeFileId,
    active,
    selected,
    workbenchIds,
    byId,
    ignoreViewerScope,
    selectors,
    loadedFileCount,
  ]);
}

/** The files a tool works on: the viewer's active file, else the selected files. */
export function useViewScopedFiles(ignoreViewerScope = false): TarnwellFile[] {
  return useWorkbenchScope(ignoreViewerScope).files;
}

/** The same files as their records. */
export function useViewScopedFileStubs(ignoreViewerScope = false): TarnwellFileStub[] {
  return useWorkbenchScope(ignoreViewerScope).stubs;
}
