import { useCallback, useEffect, useMemo, useRef } from 'react';

import type { TarnwellFile } from '../../files/model/types';
import { reportFileRunFailure } from '../../server/fileRunEvents';
import type { ToolOperationConfig } from '../framework/operationBuilders';
import { recordToolUsage } from '../framework/recommendationStore';
import { isEligibleFor } from '../registry/capabilities';
import { INITIAL_TOOL_STATE, useToolState, type ToolState } from '../framework/useToolState';
import { commitRunOutcome, undoRun, type FileModelSide, type UndoRecord } from './commitOutcome';
import { BlobUrls } from '../../lib/downloadFile';
import { downloadInfoFor } from './downloadInfo';
import { executeRun } from './executeRun';
import { resolveEndpoint, type RunProgress } from './processFiles';
import { useFileModelRunSide } from './fileModelRunSide';
import { earlyThumbnails } from './outputThumbnails';
import { createRunFeedback } from './runFeedback';
import { useRunViewSide } from './runViewSide';

export interface RunModelSide extends FileModelSide {
  markFileError: (fileId: string) => void;
  clearFileError: (fileId: string) => void;
  /** Whether the file's page facts say it needs a password. */
  isEncrypted: (fileId: string) => boolean;
}

const METADATA_STATUS = 'Generating metadata for processed files...';

function sameMembers(a: readonly TarnwellFile[], b: readonly TarnwellFile[]): boolean {
  return a.length === b.length && a.every((file, index) => file === b[index]);
}

/** What a tool panel gets from its run: the run state, and the actions on it. */
export interface ToolOperation<P> extends ToolState {
  /** Answers the outputs, none when the run failed. */
  executeOperation: (parameters: P, files: readonly TarnwellFile[]) => Promise<File[]>;
  /** Narrows the view-scoped files to the non-empty ones this run accepts. */
  getEligibleFiles?: (parameters: P, files: readonly TarnwellFile[]) => TarnwellFile[];
  cancelOperation: () => void;
  undoOperation: () => Promise<void>;
  resetResults: () => void;
  clearError: () => void;
}

/**
 * One tool's run: execute, cancel, undo and the results it shows. The file
 * model comes from the surrounding file context unless one is given.
 */
export function useToolOperation<P>(config: ToolOperationConfig<P>, model?: RunModelSide): ToolOperation<P> {
  const contextModel = useFileModelRunSide();
  const side = model ?? contextModel;
  const view = useRunViewSide();
  const { state, actions } = useToolState();
  const undoRecord = useRef<UndoRecord | null>(null);
  const abort = useRef<AbortController | null>(null);
  const blobUrls = useMemo(() => new BlobUrls(), []);
  const patch = actions.patch;
  const feedback = useMemo(() => createRunFeedback<ToolState>(patch), [patch]);

  const lastEligible = useRef<TarnwellFile[]>([]);
  const getEligibleFiles = useCallback(
    (parameters: P, files: readonly TarnwellFile[]): TarnwellFile[] => {
      const endpoint = resolveEndpoint(config.endpoint, parameters);
      const eligible = files.filter(
        (file) =>
          file.size > 0 &&
          isEligibleFor(
            { name: file.name, type: file.type, encrypted: side?.isEncrypted(file.fileId) ?? false },
            endpoint,
          ),
      );
      // Panels compare by identity: an unchanged answer keeps its list.
      if (!sameMembers(eligible, lastEligible.current)) lastEligible.current = eligible;
      return lastEligible.current;
    },
    [config.endpoint, side],
  );

  const resetResults = useCallback(() => {
    blobUrls.revokeAll();
    undoRecord.current = null;
    actions.resetResults();
  }, [blobUrls, actions]);

  // The panel going away takes its results and URLs with it.
  useEffect(() => () => blobUrls.revokeAll(), [blobUrls]);
  useEffect(() => () => feedback.cancel(), [feedback]);

  const executeOperation = useCallback(
    async (parameters: P, files: readonly TarnwellFile[]): Promise<File[]> => {
      blobUrls.revokeAll();
      undoRecord.current = null;
      feedback.cancel();
      patch({ ...INITIAL_TOOL_STATE, isLoading: true });
      abort.current = new AbortController();
      try {
        if (!side) throw new Error('No file model to hand the results to');
        const thumbnailsOf = earlyThumbnails();
        let progressNow: RunProgress | null = null;
        let statusNow = '';
        const outcome = await executeRun(
          config,
          parameters,
          files.map((file) => ({ fileId: file.fileId, file })),
          {
            markFileError: side.markFileError,
            clearFileError: side.clearFileError,
            isEncrypted: side.isEncrypted,
            reportFailure: (report) => void reportFileRunFailure(report),
            onStatus: (status) => {
              statusNow = status;
              feedback.push({ status });
              // The last file's counter shows at once: the run would end before the interval.
              if (progressNow && progressNow.current === progressNow.total) feedback.flush();
            },
            onProgress: (progress) => {
              progressNow = progress;
              feedback.push({ progress });
            },
            onOutputs: (outputs) => thumbnailsOf.start(outputs),
          },
          abort.current.signal,
        );
        feedback.flush();
        if (outcome.errorMessage !== null || outcome.outputs.length === 0) {
          patch({ status: outcome.status, errorMessage: outcome.errorMessage });
          return [];
        }
        patch({ files: outcome.outputs, isGeneratingThumbnails: true });
        const [thumbnails, download] = await Promise.all([
          thumbnailsOf.all(outcome.outputs),
          downloadInfoFor(outcome.outputs, config.operationType),
        ]);
        patch({ thumbnails, isGeneratingThumbnails: false, status: METADATA_STATUS });
        const consumedInputs = files.filter((file) => outcome.successfulInputIds.includes(file.fileId));
        const committed = await commitRunOutcome(
          outcome,
          consumedInputs,
          config.operationType,
          side,
          thumbnails.map((thumbnail) => thumbnail || undefined),
        );
        undoRecord.current = committed.undo;
        view?.showOutputs(committed.workbench, committed.outputIds);
        recordToolUsage(
          config.operationType,
          committed.undo.inputStubs.map((stub) => ({
            fileId: stub.id,
            toolHistory: (stub.toolHistory ?? []).map((entry) => entry.toolId),
          })),
          committed.outputIds,
        );
        patch({
          status: statusNow,
          outputFileIds: committed.outputIds,
          downloadUrl: download ? blobUrls.create(download.blob) : null,
          downloadFilename: download?.filename ?? '',
          downloadLocalPath: committed.downloadLocalPath,
        });
        return outcome.outputs;
      } catch (error) {
        patch({
          errorMessage: error instanceof Error ? error.message : String(error),
          status: '',
          isGeneratingThumbnails: false,
        });
        return [];
      } finally {
        abort.current = null;
        feedback.cancel();
        patch({ isLoading: false, progress: null });
      }
    },
    [config, side, view, patch, feedback, blobUrls],
  );

  const cancelOperation = useCallback(() => {
    abort.current?.abort('Operation cancelled by user');
    feedback.cancel();
    patch({ isLoading: false, progress: null, status: 'Operation cancelled' });
  }, [patch, feedback]);

  const undoOperation = useCallback(async () => {
    const failure = side ? await undoRun(undoRecord.current, side) : 'No operation to undo';
    if (failure !== null) {
      patch({ errorMessage: failure });
      return;
    }
    resetResults();
    patch({ status: 'Operation undone successfully' });
  }, [side, patch, resetResults]);

  return {
    ...state,
    executeOperation,
    getEligibleFiles,
    cancelOperation,
    undoOperation,
    resetResults,
    clearError: actions.clearError,
  };
}
