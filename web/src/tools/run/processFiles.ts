import { isCancel } from 'axios';

import { apiClient } from '../../server/apiClient';
import { filesOfReply, type ReplyHandler } from '../../server/replyHelpers';
import {
  NO_ENDPOINT,
  OPERATION_CANCELLED,
  type BatchResult,
  type FailedInput,
  type RunInput,
} from './runInput';

export interface PerFileConfig<P> {
  endpoint: string | ((parameters: P) => string | null) | null;
  buildFormData: (parameters: P, file: File) => FormData;
  filePrefix?: string;
  responseHandler?: ReplyHandler;
  preserveBackendFilename?: boolean;
}

export interface RunProgress {
  current: number;
  total: number;
  currentFileName: string;
}

export interface PerFileCallbacks {
  onProgress?: (progress: RunProgress) => void;
  onStatus?: (status: string) => void;
  onFileError?: (fileId: string) => void;
  /** Each input's outputs as they arrive, while the next request is still on its way. */
  onOutputs?: (files: readonly File[]) => void;
}

export function resolveEndpoint<P>(endpoint: PerFileConfig<P>['endpoint'], parameters: P): string | null {
  return typeof endpoint === 'function' ? endpoint(parameters) : endpoint;
}

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/**
 * The per-file loop: one request per input, strictly one after another. An
 * input that fails is marked and the loop goes on; a cancel fails the batch.
 */
export async function processFiles<P>(
  parameters: P,
  inputs: readonly RunInput[],
  config: PerFileConfig<P>,
  callbacks: PerFileCallbacks = {},
  signal?: AbortSignal,
): Promise<BatchResult> {
  const endpoint = resolveEndpoint(config.endpoint, parameters);
  if (!endpoint) throw new Error(NO_ENDPOINT);
  const outputFiles: File[] = [];
  const successSourceIds: string[] = [];
  const failedInputs: FailedInput[] = [];
  const total = inputs.length;

  for (const [index, input] of inputs.entries()) {
    const name = input.file.name;
    callbacks.onProgress?.({ current: index + 1, total, currentFileName: name });
    callbacks.onStatus?.(`Processing ${name} (${index + 1}/${total})`);
    try {
      const response = await apiClient.post(endpoint, config.buildFormData(parameters, input.file), {
        responseType: 'blob',
        signal,
      });
      const files = await filesOfReply(response, {
        inputs: [input.file],
        prefix: config.filePrefix,
        handler: config.responseHandler,
        useServerName: Boolean(config.preserveBackendFilename),
      });
      if (files.length === 0 || files.every((file) => file.size === 0)) {
        console.warn('[processFiles] Empty output treated as failure');
        failedInputs.push({ fileId: input.fileId, name, error: `${endpoint} returned an empty output` });
        callbacks.onFileError?.(input.fileId);
        continue;
      }
      outputFiles.push(...files);
      successSourceIds.push(input.fileId);
      callbacks.onOutputs?.(files);
    } catch (error) {
      if (isCancel(error) || signal?.aborted) throw new Error(OPERATION_CANCELLED, { cause: error });
      failedInputs.push({ fileId: input.fileId, name, error: messageOf(error) });
      callbacks.onFileError?.(input.fileId);
    }
  }

  const failedNames = failedInputs.map((failed) => failed.name).join(', ');
  if (failedInputs.length > 0 && outputFiles.length === 0) {
    throw Object.assign(new Error(`Failed to process all files: ${failedNames}`), { failedInputs });
  }
  callbacks.onStatus?.(
    failedInputs.length > 0
      ? `Processed ${outputFiles.length}/${total} files. Failed: ${failedNames}`
      : `Successfully processed ${outputFiles.length} file${outputFiles.length === 1 ? '' : 's'}`,
  );
  return { outputFiles, successSourceIds, failedInputs };
}
