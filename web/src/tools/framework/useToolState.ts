import { useCallback, useMemo, useState } from 'react';

import type { RunProgress } from '../run/processFiles';

/** What a mounted tool shows about its last run. */
export interface ToolState {
  files: File[];
  /** One per output: a data URL, or empty when none could be made. */
  thumbnails: string[];
  isGeneratingThumbnails: boolean;
  downloadUrl: string | null;
  downloadFilename: string;
  /** Where the single input came from on disk, offered as the save target. */
  downloadLocalPath: string | null;
  outputFileIds: string[] | null;
  isLoading: boolean;
  status: string;
  errorMessage: string | null;
  progress: RunProgress | null;
}

export const INITIAL_TOOL_STATE: ToolState = {
  files: [],
  thumbnails: [],
  isGeneratingThumbnails: false,
  downloadUrl: null,
  downloadFilename: '',
  downloadLocalPath: null,
  outputFileIds: null,
  isLoading: false,
  status: '',
  errorMessage: null,
  progress: null,
};

export interface ToolStateActions {
  setLoading: (isLoading: boolean) => void;
  setFiles: (files: File[]) => void;
  setThumbnails: (thumbnails: string[]) => void;
  setGeneratingThumbnails: (generating: boolean) => void;
  setDownloadInfo: (
    url: string | null,
    filename: string,
    localPath?: string | null,
    outputFileIds?: string[] | null,
  ) => void;
  setStatus: (status: string) => void;
  setError: (message: string | null) => void;
  setProgress: (progress: RunProgress | null) => void;
  /** Everything back to the start, except whether a run is going on. */
  resetResults: () => void;
  clearError: () => void;
  /** Several fields at once, as one update. */
  patch: (change: Partial<ToolState>) => void;
}

/** One tool's run state and the actions that change it. */
export function useToolState(): { state: ToolState; actions: ToolStateActions } {
  const [state, setState] = useState<ToolState>(INITIAL_TOOL_STATE);
  const patch = useCallback((change: Partial<ToolState>) => setState((now) => ({ ...now, ...change })), []);
  const resetResults = useCallback(
    () => setState((now) => ({ ...INITIAL_TOOL_STATE, isLoading: now.isLoading })),
    [],
  );
  const actions = useMemo<ToolStateActions>(
    () => ({
      setLoading: (isLoading) => patch({ isLoading }),
      setFiles: (files) => patch({ files }),
      setThumbnails: (thumbnails) => patch({ thumbnails }),
      setGeneratingThumbnails: (isGeneratingThumbnails) => patch({ isGeneratingThumbnails }),
      setDownloadInfo: (downloadUrl, downloadFilename, downloadLocalPath = null, outputFileIds = null) =>
        patch({ downloadUrl, downloadFilename, downloadLocalPath, outputFileIds }),
      setStatus: (status) => patch({ status }),
      setError: (errorMessage) => patch({ errorMessage }),
      setProgress: (progress) => patch({ progress }),
      resetResults,
      clearError: () => patch({ errorMessage: null }),
      patch,
    }),
    [patch, resetResults],
  );
  return { state, actions };
}
