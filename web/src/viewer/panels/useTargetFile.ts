// The workspace file the viewer's sidebars write to: the one shown.
import { useCallback } from 'react';

import { readFileBytes } from '../../engines';
import { computePageMetadata, useFileActions, useFileSelectors } from '../../files/model';
import { useViewer } from '../context/ViewerProvider';
import { saveAsVersion } from '../save/saveVersion';

export function useTargetFile() {
  const viewer = useViewer();
  const selectors = useFileSelectors();
  const actions = useFileActions();
  const fileId = viewer.flags.activeFileId;

  const current = useCallback(() => {
    if (!fileId) return null;
    const file = selectors.getFile(fileId);
    const stub = selectors.getTarnwellFileStub(fileId);
    return file && stub ? { file, stub } : null;
  }, [fileId, selectors]);

  /** Saves new bytes as the next version of the shown file. */
  const saveVersion = useCallback(
    (bytes: Uint8Array, toolId: string) =>
      saveAsVersion(bytes, toolId, {
        currentFileId: fileId,
        getStub: (id) => selectors.getTarnwellFileStub(id),
        consumeFiles: (ids, files, stubs) => actions.consumeFiles(ids, files, stubs),
        pageMetadata: computePageMetadata,
      }),
    [fileId, selectors, actions],
  );

  const readBytes = useCallback(async (file: File) => new Uint8Array(await readFileBytes(file)), []);
  return { fileId, current, saveVersion, readBytes };
}
