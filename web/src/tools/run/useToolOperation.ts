import { useCallback, useEffect, useMemo, useRef, useState } from 'react';

import type { TarnwellFile } from '../../files/model/types';
import { reportFileRunFailure } from '../../server/fileRunEvents';
import type { ToolOperationConfig } from '../framework/operationBuilders';
import { commitRunOutcome, undoRun, type FileModelSide, type UndoRecord } from './commitOutcome';
import { BlobUrls } from './downloadFile';
import { downloadInfoFor } from './downloadInfo';
import { executeRun } from './executeRun';
import type { RunProgress } from './processFiles';

export interface ToolRunState {
  files: File[];
  downloadUrl: string | null;
  downloadFilename: string;
  downloadLocalPath: string | null;
  outputFileIds: string[] | null;
  isLoading: boolean;
  status: string;
  errorMessage: string | null;
  progress: RunProgress | null;
}

const idle: ToolRunState = {
  files: [],
  downloadUrl: null,
  downloadFilename: '',
  downloadLocalPath: null,
  outputFileIds: null,
  isLoading: false,
  status: '',
  errorMessage: null,
  progress: null,
};

export interface RunModelSide extends FileModelSide {
  markFileError: (fileId: string) => void;
  clearFileError: (fileId: string) => void;
}

/** One tool's run: execute, cancel, undo and the results it shows. */
export function useToolOperation<P>(config: ToolOperationConfig<P>, model: RunModelSide) {
  const [state, setState] = useState<ToolRunState>(idle);
  const undoRecord = useRef<UndoRecord | null>(null);
  const abort = useRef<AbortController | null>(null);
  const blobUrls = useMemo(() => new BlobUrls(), []);
  const patch = useCallback(
    (change: Partial<ToolRunState>) => setState((now) => ({ ...now, ...change })),
    [],
  );

  const resetResults = useCallback(() => {
    blobUrls.revokeAll();
    undoRecord.current = null;
    setState((now) => ({ ...idle, isLoading: now.isLoading }));
  }, [blobUrls]);

  // The panel going away takes its results and URLs with it.
  useEffect(() => () => blobUrls.revokeAll(), [blobUrls]);

  const executeOperation = useCallback(
    async (parameters: P, files: readonly TarnwellFile[]) => {
      blobUrls.revokeAll();
      undoRecord.current = null;
      setState({ ...idle, isLoading: true });
      abort.current = new AbortController();
      try {
        const outcome = await executeRun(
          config,
          parameters,
          files.map((file) => ({ fileId: file.fileId, file })),
          {
            markFileError: model.markFileError,
            clearFileError: model.clearFileError,
            reportFailure: (report) => void reportFileRunFailure(report),
            onStatus: (status) => patch({ status }),
            onProgress: (progress) => patch({ progress }),
          },
          abort.current.signal,
        );
        if (outcome.errorMessage !== null || outcome.outputs.length === 0) {
          patch({ status: outcome.status, errorMessage: outcome.errorMessage });
          return;
        }
        const consumedInputs = files.filter((file) => outcome.successfulInputIds.includes(file.fileId));
        const committed = await commitRunOutcome(outcome, consumedInputs, config.operationType, model);
        undoRecord.current = committed.undo;
        const download = await downloadInfoFor(outcome.outputs, config.operationType);
        patch({
          files: outcome.outputs,
          outputFileIds: committed.outputIds,
          downloadUrl: download ? blobUrls.create(download.blob) : null,
          downloadFilename: download?.filename ?? '',
          downloadLocalPath: committed.downloadLocalPath,
        });
      } catch (error) {
        patch({ errorMessage: error instanceof Error ? error.message : String(error), status: '' });
      } finally {
        abort.current = null;
        patch({ isLoading: false, progress: null });
      }
    },
    [config, model, patch, blobUrls],
  );

  const cancelOperation = useCallback(() => {
    abort.current?.abort('Operation cancelled by user');
    patch({ isLoading: false, progress: null, status: 'Operation cancelled' });
  }, [patch]);

  const undoOperation = useCallback(async () => {
    const failure = await undoRun(undoRecord.current, model);
    if (failure !== null) {
      patch({ errorMessage: failure });
      return;
    }
    resetResults();
    patch({ status: 'Operation undone successfully' });
  }, [model, patch, resetResults]);

  const clearError = useCallback(() => patch({ errorMessage: null }), [patch]);

  return { ...state, executeOperation, cancelOperation, undoOperation, resetResults, clearError };
}
