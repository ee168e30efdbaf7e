import { useContext, useMemo } from 'react';

import { FileContext } from '../../files/model/FileContextProvider';
import { useOptionalNavigationActions } from '../../services/navigation/NavigationProvider';
import { useOptionalFrameFiles } from '../../services/seams/frameFiles';

export type RunWorkbench = 'viewer' | 'fileEditor' | null;

/** Where a finished run shows its outputs. */
export interface RunViewSide {
  showOutputs: (workbench: RunWorkbench, outputIds: readonly string[]) => void;
}

/** The frame as a run needs it; null outside the frame (a run driven by automation alone). */
export function useRunViewSide(): RunViewSide | null {
  const navigation = useOptionalNavigationActions();
  const frameFiles = useOptionalFrameFiles();
  const files = useContext(FileContext);
  const setWorkbench = navigation?.setWorkbench;
  const setActiveFileIndex = frameFiles?.setActiveFileIndex;
  const store = files?.store;
  return useMemo(() => {
    if (!setWorkbench || !setActiveFileIndex || !store) return null;
    return {
      showOutputs: (workbench, outputIds) => {
        // A lone output becomes the viewer's file, at the place the file model gave it.
        const index = outputIds.length === 1 ? store.getState().files.ids.indexOf(outputIds[0]!) : -1;
        if (index >= 0) setActiveFileIndex(index);
        if (workbench) setWorkbench(workbench);
      },
    };
  }, [setWorkbench, setActiveFileIndex, store]);
}
