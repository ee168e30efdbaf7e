import { READ_PROBE_LIMIT_MS } from './databases';
import { idbSeam } from './idbSeam';

export const BLOB_VALUES_UNSUPPORTED_KEY = 'tarnwell.indexeddb.blobValuesUnsupported';

export const REFUSED_WARNING =
  'IndexedDB rejected a Blob value; falling back to in-memory copies on this browser. Very large files may now exhaust renderer memory.';
export const UNREADABLE_WARNING =
  'IndexedDB accepted a Blob value but could not read its bytes back; falling back to in-memory copies on this browser. Very large files may now exhaust renderer memory.';

export function blobValuesEnabled(): boolean {
  try {
    return globalThis.localStorage?.getItem(BLOB_VALUES_UNSUPPORTED_KEY) !== 'true';
  } catch {
    return true;
  }
}

export function disableBlobValues(warning: string): void {
  if (blobValuesEnabled()) console.warn(warning);
  try {
    globalThis.localStorage?.setItem(BLOB_VALUES_UNSUPPORTED_KEY, 'true');
  } catch {
    // Unwritable storage: the flag is lost with the page, the fallback still applies now.
  }
}

/** A browser that will not store the value at all. */
export function isBlobRefusal(error: unknown): boolean {
  const name = (error as { name?: unknown } | null)?.name;
  return name === 'UnknownError' || name === 'DataCloneError';
}

export class TimeoutError extends Error {}

export function withTimeout<T>(work: Promise<T>, ms: number, message: string): Promise<T> {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new TimeoutError(message)), ms);
    work.then(
      (value) => {
        clearTimeout(timer);
        resolve(value);
      },
      (error: unknown) => {
        clearTimeout(timer);
        reject(error instanceof Error ? error : new Error(String(error)));
      },
    );
  });
}

/** Reads the first byte; a value whose backing data is gone fails here. */
export async function probeBlob(blob: Blob): Promise<void> {
  await idbSeam().readBytes(blob, 1);
}

/** The whole value in memory, after a bounded probe that a dead backing store cannot hang. */
export async function inMemoryCopy(blob: Blob): Promise<ArrayBuffer> {
  await withTimeout(probeBlob(blob), READ_PROBE_LIMIT_MS, 'Blob backing store did not answer a read probe');
  return idbSeam().readBytes(blob);
}
