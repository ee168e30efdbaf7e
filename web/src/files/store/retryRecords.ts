import { openDatabase } from './connectionManager';
import { RETRY_DATABASE_CONFIG } from './databases';
import { requestResult } from './idbSeam';

/** How a failed run can be replayed from the browser; written by the server side, read here. */
export interface RetryRecord {
  operation: string;
  endpoint: string;
  params: Record<string, unknown>;
  fileIds: string[];
  multiFile: boolean;
  errorCode: string | null;
  replayUnfaithful: boolean;
  recordedAt?: number;
}

/** The retry record of a file; null for a blank id, a failed read or an incomplete record. */
export async function getRetryRecord(fileId: string): Promise<RetryRecord | null> {
  if (fileId.trim() === '') return null;
  try {
    const database = await openDatabase(RETRY_DATABASE_CONFIG);
    const store = database.transaction('retryPayloads').objectStore('retryPayloads');
    const raw = (await requestResult(store.get(fileId))) as Partial<RetryRecord> | undefined;
    if (
      !raw ||
      typeof raw.operation !== 'string' ||
      !raw.operation ||
      typeof raw.endpoint !== 'string' ||
      !raw.endpoint
    ) {
      return null;
    }
    return {
      operation: raw.operation,
      endpoint: raw.endpoint,
      params: raw.params ?? {},
      fileIds: Array.isArray(raw.fileIds) ? raw.fileIds : [fileId],
      multiFile: raw.multiFile ?? false,
      errorCode: raw.errorCode ?? null,
      replayUnfaithful: raw.replayUnfaithful ?? true,
      recordedAt: raw.recordedAt,
    };
  } catch {
    return null;
  }
}
