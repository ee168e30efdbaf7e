import { isCancel } from 'axios';

import { apiClient } from '../../server/apiClient';
import type { ReplyHandler } from '../../server/replyHelpers';
import { toolReplyReader, type ReplyReader } from './replyFiles';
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
  /** Reads each reply; without one, the tool's handler, prefix and server-name choice do. */
  readReply?: ReplyReader;
  /**
   * An input that fails: 'carryOn' (the default) marks it and sends the rest;
   * 'stop' marks it and fails the batch with its error.
   */
  failedInput?: 'carryOn' | 'stop';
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
 * input that fails is marked and the loop goes on unless told to stop; a
 * cancel fails the batch.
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
  const readReply = config.readReply ?? toolReplyReader(config);

  for (const [index, input] of inputs.entries()) {
    const name = input.file.name;
    callbacks.onProgress?.({ current: index + 1, total, currentFileName: name });
    callbacks.onStatus?.(`Processing ${name} (${index + 1}/${total})`);
    try {
      const response = await apiClient.post(endpoint, config.buildFormData(parameters, input.file), {
        responseType: 'blob',
        signal,
      });
      const files = await readReply(response, [input.file]);
      if (files.length === 0 || files.every((file) => file.size === 0)) {
        console.warn('[processFiles] Empty output treated as failure');
        throw new Error(`${endpoint} returned an empty output`);
      }
      outputFiles.push(...files);
      successSourceIds.push(input.fileId);
      callbacks.onOutputs?.(files);
    } catch (error) {
      if (isCancel(error) || signal?.aborted) throw new Error(OPERATION_CANCELLED, { cause: error });
      callbacks.onFileError?.(input.fileId);
      if (config.failedInput === 'stop') throw error;
      failedInputs.push({ fileId: input.fileId, name, error: messageOf(error) });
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
