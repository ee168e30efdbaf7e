import { useContext, useMemo } from 'react';

import { computePageMetadata } from '../../files/model/enginesAdapter';
import { FileContext } from '../../files/model/FileContextProvider';
import type { RunModelSide } from './useToolOperation';

/** The file model as a run needs it; null outside a file context. */
export function useFileModelRunSide(): RunModelSide | null {
  const context = useContext(FileContext);
  return useMemo(() => {
    if (!context) return null;
    const { actions, selectors, store } = context;
    return {
      getStub: (fileId) => selectors.getTarnwellFileStub(fileId),
      isInWorkbench: (fileId) => store.getState().files.ids.includes(fileId),
      consumeFiles: (inputIds, outputs, stubs) => actions.consumeFiles(inputIds, outputs, stubs),
      undoConsumeFiles: (inputs, stubs, outputIds) => actions.undoConsumeFiles(inputs, stubs, outputIds),
      pageMetadata: computePageMetadata,
      isEncrypted: (fileId) => Boolean(selectors.getTarnwellFileStub(fileId)?.processedFile?.isEncrypted),
      markFileError: (fileId) => actions.markFileError(fileId),
      clearFileError: (fileId) => actions.clearFileError(fileId),
    };
  }, [context]);
}
