import { useCallback, useEffect, useMemo, useRef, useState } from 'react';

import type { TarnwellFile } from '../../files/model/types';
import { isEndpointEnabled } from '../registry/endpointAvailability';
import type { ToolOperation } from '../run/useToolOperation';
import { parameterRequestSeam } from '../../services/toolWorkflow/parameterRequests';
import type { ToolPanelProps } from '../../services/toolRegistry/types';
import type { ToolParameters } from './useToolParameters';
import { useViewScopedFiles } from './useViewScopedFiles';

export interface BaseToolOptions {
  minFiles?: number;
  ignoreViewerScope?: boolean;
  skipResetParamsOnFirstFiles?: boolean;
}

/** The parameter state a panel brings, with whatever the tool adds to it. */
type AnyParameters = Pick<
  ToolParameters<unknown>,
  'getEndpointName' | 'resetParameters' | 'validateParameters'
> & { parameters: unknown };

export interface BaseTool<
  Params extends AnyParameters,
  Operation extends ToolOperation<Params['parameters']>,
> {
  selectedFiles: TarnwellFile[];
  params: Params;
  operation: Operation;
  endpointEnabled: boolean | null;
  endpointLoading: boolean;
  hasFiles: boolean;
  hasResults: boolean;
  settingsCollapsed: boolean;
  handleExecute: () => Promise<void>;
  handleThumbnailClick: (file: File) => void;
  handleSettingsReset: () => void;
  handleUndo: () => Promise<void>;
}

const fileSetKey = (files: readonly TarnwellFile[]) =>
  files
    .map((file) => file.fileId)
    .sort()
    .join(',');

/** The panel's own check of its endpoint key; enabled while unknown. */
function useEndpointEnabled(endpoint: string): { enabled: boolean | null; loading: boolean } {
  const [answer, setAnswer] = useState<{ endpoint: string; enabled: boolean } | null>(null);
  useEffect(() => {
    if (!endpoint) return;
    let current = true;
    void isEndpointEnabled(endpoint).then((enabled) => {
      if (current) setAnswer({ endpoint, enabled });
    });
    return () => {
      current = false;
    };
  }, [endpoint]);
  if (!endpoint) return { enabled: true, loading: false };
  if (answer?.endpoint !== endpoint) return { enabled: null, loading: true };
  return { enabled: answer.enabled, loading: false };
}

/**
 * What every tool panel wires the same way: its files, parameters and run,
 * the endpoint check, and the resets that keep results true to the settings.
 */
export function useBaseTool<
  Params extends AnyParameters,
  Operation extends ToolOperation<Params['parameters']>,
>(
  toolName: string,
  useParams: () => Params,
  useOperation: () => Operation,
  props: ToolPanelProps,
  options: BaseToolOptions = {},
): BaseTool<Params, Operation> {
  const { minFiles = 1, ignoreViewerScope = false, skipResetParamsOnFirstFiles = false } = options;
  const { onPreviewFile, onComplete, onError } = props;
  const params = useParams();
  const operation = useOperation();
  const scopedFiles = useViewScopedFiles(ignoreViewerScope);
  const { getEligibleFiles } = operation;
  const selectedFiles = useMemo(
    () => (getEligibleFiles ? getEligibleFiles(params.parameters, scopedFiles) : scopedFiles),
    [getEligibleFiles, params.parameters, scopedFiles],
  );
  const endpoint = useEndpointEnabled(params.getEndpointName());
  const hasFiles = selectedFiles.length >= minFiles;
  const hasResults = operation.files.length > 0 || operation.downloadUrl !== null;

  const clearResults = useRef(() => undefined as void);
  clearResults.current = () => {
    operation.resetResults();
    onPreviewFile?.(null);
  };

  // Taken once by the panel it names, so a later panel of the same tool starts on its defaults.
  // Applied key by key on top of whatever is queued, so no update made in the same commit
  // (a page-size default, a reset) is replaced by a stale copy of the parameters.
  const parameterRequest = parameterRequestSeam.use();
  const updateParameter = (params as Partial<ToolParameters<Record<string, unknown>>>).updateParameter;
  const applyValues = (values: Record<string, unknown>) =>
    Object.entries(values).forEach(([key, value]) => updateParameter?.(key, value));
  // A request taken before the panel had files: the fresh start those files bring would
  // otherwise throw it away, and whoever asked (a tour on a busy machine) has no way to know.
  const requestBeforeFiles = useRef<Record<string, unknown> | null>(null);
  const hadFiles = useRef(scopedFiles.length > 0);
  useEffect(() => {
    if (!parameterRequest || parameterRequest.toolId !== toolName || !updateParameter) return;
    parameterRequestSeam.set(null);
    applyValues(parameterRequest.values);
    requestBeforeFiles.current = hadFiles.current ? null : parameterRequest.values;
    // Only a new request decides this.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [parameterRequest]);

  // New settings make the shown results stale.
  const firstParameters = useRef(params.parameters);
  useEffect(() => {
    if (firstParameters.current === params.parameters) return;
    firstParameters.current = params.parameters;
    clearResults.current();
  }, [params.parameters]);

  // A run replaces its inputs by its outputs; that first change of the file set is not the user's.
  const runChangedFiles = useRef(false);
  const announcedOutputs = useRef(operation.outputFileIds);
  const hadResults = useRef(hasResults);
  useEffect(() => {
    if (hasResults && !hadResults.current) runChangedFiles.current = true;
    hadResults.current = hasResults;
  }, [hasResults]);
  const filesKey = fileSetKey(scopedFiles);
  const lastFilesKey = useRef(filesKey);
  useEffect(() => {
    if (lastFilesKey.current === filesKey) return;
    lastFilesKey.current = filesKey;
    const hasSomeFiles = filesKey !== '';
    if (!hadFiles.current && hasSomeFiles) {
      if (!skipResetParamsOnFirstFiles) params.resetParameters();
      if (requestBeforeFiles.current) applyValues(requestBeforeFiles.current);
      requestBeforeFiles.current = null;
    }
    hadFiles.current = hasSomeFiles;
    if (runChangedFiles.current) {
      runChangedFiles.current = false;
      return;
    }
    // A run may hand its outputs over in more than one step (the viewer first shows one
    // output, then the file editor all of them among the other selected files): a change
    // that comes with the run's output ids is still the run's own doing, and its review
    // and undo must stay.
    if (operation.outputFileIds !== announcedOutputs.current) return;
    clearResults.current();
    // The parameter state is read at the moment of change only.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [filesKey, skipResetParamsOnFirstFiles]);
  // After the check above, so a change in the same update as the outputs still sees them as new.
  useEffect(() => {
    announcedOutputs.current = operation.outputFileIds;
  }, [operation.outputFileIds]);

  const handleExecute = useCallback(async () => {
    if (!hasFiles) return;
    try {
      const outputs = await operation.executeOperation(params.parameters, scopedFiles);
      if (outputs.length > 0) onComplete?.(outputs);
    } catch (error) {
      onError?.(error instanceof Error ? error.message : `${toolName} operation failed`);
    }
  }, [hasFiles, operation, params.parameters, scopedFiles, onComplete, onError, toolName]);

  const handleThumbnailClick = useCallback(
    (file: File) => {
      onPreviewFile?.(file);
      try {
        sessionStorage.setItem('previousMode', toolName);
      } catch {
        // A refused session store only loses the way back.
      }
    },
    [onPreviewFile, toolName],
  );
  const handleSettingsReset = useCallback(() => clearResults.current(), []);
  const handleUndo = useCallback(async () => {
    await operation.undoOperation();
    onPreviewFile?.(null);
  }, [operation, onPreviewFile]);

  return {
    selectedFiles,
    params,
    operation,
    endpointEnabled: endpoint.enabled,
    endpointLoading: endpoint.loading,
    hasFiles,
    hasResults,
    settingsCollapsed: !hasFiles || hasResults,
    handleExecute,
    handleThumbnailClick,
    handleSettingsReset,
    handleUndo,
  };
}
