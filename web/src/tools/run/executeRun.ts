/**
 * One tool run up to the point where the file model takes the outputs: input
 * checks, the requests, pairing outputs with inputs, file-error marks, failure
 * texts and reports. The caller hands the outcome to the file model.
 */
import { isAxiosError } from '../../server/httpErrors';

import { translate } from '../../i18n/translate';
import { bootstrapBackend } from '../../server/bootstrapBackend';
import { readBlobBytes } from '../../lib/readBlob';
import { errorMessage, markFilesOf422 } from '../../server/replyHelpers';
import type { ToolOperationConfig } from '../framework/operationBuilders';
import { isEligibleFor } from '../registry/capabilities';
import { resolveEndpoint, type RunProgress } from './processFiles';
import { OPERATION_CANCELLED, type RunInput } from './runInput';
import { outputsAreVersions } from './runOutcome';
import { PANEL_RULES, PROCESSING, sendOperation, type Sent } from './sendOperation';

export interface RunHost {
  markFileError: (fileId: string) => void;
  clearFileError: (fileId: string) => void;
  isEncrypted?: (fileId: string) => boolean;
  reportFailure: (report: { operation: string; error: unknown; fileIds: string[] }) => void;
  onStatus?: (status: string) => void;
  onProgress?: (progress: RunProgress) => void;
  onOutputs?: (files: readonly File[]) => void;
}

export interface RunOutcome {
  outputs: File[];
  /** Per output, the input it replaces, or null for a new file. */
  sources: Array<string | null>;
  successfulInputIds: string[];
  asVersions: boolean;
  status: string;
  errorMessage: string | null;
}

const invalidFiles = () =>
  translate('error.invalidOrCorruptedFiles', 'Process failed due to invalid/corrupted file(s)');

function failed(status: string, message: string | null): RunOutcome {
  return {
    outputs: [],
    sources: [],
    successfulInputIds: [],
    asVersions: false,
    status,
    errorMessage: message,
  };
}

async function unreadableNames(inputs: readonly RunInput[]): Promise<string[]> {
  const names: string[] = [];
  for (const input of inputs) {
    try {
      await readBlobBytes(input.file.slice(0, 1));
    } catch {
      names.push(input.file.name);
    }
  }
  return names;
}

/** The run's requests; an input the per-file loop set aside is reported with its own id. */
async function produce<P>(
  config: ToolOperationConfig<P>,
  parameters: P,
  inputs: readonly RunInput[],
  host: RunHost,
  signal?: AbortSignal,
): Promise<Sent> {
  const sent = await sendOperation(
    config,
    parameters,
    inputs,
    PANEL_RULES,
    {
      onProgress: host.onProgress,
      onStatus: host.onStatus,
      onFileError: host.markFileError,
      onOutputs: host.onOutputs,
    },
    signal,
  );
  for (const failure of sent.failedInputs) {
    host.reportFailure({
      operation: config.operationType,
      error: new Error(failure.error),
      fileIds: [failure.fileId],
    });
  }
  return sent;
}

export async function executeRun<P>(
  config: ToolOperationConfig<P>,
  parameters: P,
  files: readonly RunInput[],
  host: RunHost,
  signal?: AbortSignal,
): Promise<RunOutcome> {
  if (files.length === 0) return failed('', translate('noFileSelected', 'No file loaded'));
  const endpoint = resolveEndpoint(config.endpoint, parameters);
  const eligible = files.filter((input) =>
    isEligibleFor(
      { name: input.file.name, type: input.file.type, encrypted: host.isEncrypted?.(input.fileId) },
      endpoint,
    ),
  );
  const inputs = eligible.filter((input) => input.file.size > 0);
  for (const empty of eligible.filter((input) => input.file.size === 0)) host.markFileError(empty.fileId);
  if (inputs.length === 0) return failed('', translate('noValidFiles', 'No valid files to process'));
  // Only a run that sends its files to the server waits for it; a run in the page does not.
  if (endpoint !== null) {
    try {
      await bootstrapBackend();
    } catch {
      return failed(
        '',
        translate('backendHealth.offline', 'Embedded backend is offline. Please try again shortly.'),
      );
    }
  }
  host.onStatus?.(PROCESSING);

  const namedByServer = new Set<string>();
  const onMarkError = (event: Event) => {
    const ids = (event as CustomEvent<{ fileIds?: unknown }>).detail?.fileIds;
    if (Array.isArray(ids)) ids.forEach((id) => typeof id === 'string' && namedByServer.add(id));
  };
  window.addEventListener('files:markError', onMarkError);
  try {
    const produced = await produce(config, parameters, inputs, host, signal);
    const successful = produced.successfulInputIds.filter((id) => !namedByServer.has(id));
    for (const input of inputs) {
      if (successful.includes(input.fileId)) host.clearFileError(input.fileId);
      else host.markFileError(input.fileId);
    }
    const successfulFiles = successful.map((id) => inputs.find((input) => input.fileId === id)!.file);
    const sources = produced.sources.map((source) =>
      source !== null && successful.includes(source) ? source : null,
    );
    return {
      outputs: produced.outputs,
      sources,
      successfulInputIds: successful,
      asVersions: produced.outputs.length > 0 && outputsAreVersions(produced.outputs, successfulFiles),
      status: '',
      errorMessage: null,
    };
  } catch (error) {
    const ids = inputs.map((input) => input.fileId);
    if (error instanceof Error && error.message === OPERATION_CANCELLED)
      return failed('', OPERATION_CANCELLED);
    if (await markFilesOf422(error, (fileId) => host.markFileError(fileId)))
      return failed(invalidFiles(), null);
    host.reportFailure({ operation: config.operationType, error, fileIds: ids });
    if (isAxiosError(error) && !error.response) {
      const unreadable = await unreadableNames(inputs);
      if (unreadable.length > 0) {
        return failed(
          '',
          translate(
            'error.unreadableFile',
            '{{names}} can no longer be read. It may have been moved, edited or deleted since you opened it. Open it again and try once more.',
            { names: unreadable.join(', ') },
          ),
        );
      }
    }
    return failed('', config.getErrorMessage ? config.getErrorMessage(error) : errorMessage(error));
  } finally {
    window.removeEventListener('files:markError', onMarkError);
  }
}
