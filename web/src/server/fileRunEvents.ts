import { isAxiosError } from './httpErrors';

import { apiClient } from './apiClient';
import { asRecord, readReplyBody } from './replyBody';

function isCancelled(error: unknown): boolean {
  const matches = (candidate: unknown) => {
    const value = candidate as { code?: unknown; name?: unknown; message?: unknown } | null;
    return (
      value?.code === 'ERR_CANCELED' ||
      value?.name === 'CanceledError' ||
      value?.message === 'Operation was cancelled'
    );
  };
  return matches(error) || matches((error as { cause?: unknown } | null)?.cause);
}

async function replyErrorCode(error: unknown): Promise<string | null> {
  if (!isAxiosError(error) || !error.response) return null;
  const code = asRecord(await readReplyBody(error.response))?.errorCode;
  return typeof code === 'string' && code.trim() !== '' ? code : null;
}

/** Tells the server that a run on stored files failed; never fails the caller. */
export async function reportFileRunFailure(report: {
  operation: string;
  error: unknown;
  fileIds: string[];
}): Promise<void> {
  if (!report.operation.trim() || isCancelled(report.error)) return;
  const detail = (report.error as { message?: unknown } | null)?.message;
  try {
    await apiClient.post(
      '/api/v1/file-run-events/reports',
      {
        operation: report.operation,
        errorCode: await replyErrorCode(report.error),
        fileIds: report.fileIds,
        detail: typeof detail === 'string' ? detail : '',
      },
      { suppressErrorToast: true },
    );
  } catch (error) {
    if (isAxiosError(error) && error.response?.status === 400) {
      const answer = asRecord(await readReplyBody(error.response));
      const reason = answer?.detail ?? answer?.message ?? 'no reason given';
      console.warn(
        `The failure report for ${report.operation} was rejected by the server:`,
        typeof reason === 'string' ? reason : JSON.stringify(reason),
      );
    }
  }
}

/** Tells the server which stored files left the workbench; failures are ignored. */
export async function reportRemovedFiles(fileIds: readonly string[]): Promise<void> {
  const ids = fileIds.filter((id) => id.trim() !== '');
  if (ids.length === 0) return;
  try {
    await apiClient.post(
      '/api/v1/file-run-events/removed-files',
      { fileIds: ids },
      { suppressErrorToast: true },
    );
  } catch {
    // Only a courtesy to the server.
  }
}
