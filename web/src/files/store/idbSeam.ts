/**
 * The few places where the store meets the browser's IndexedDB and Blob reading.
 * Tests swap them to inject refusals, stalls and unreadable Blob values that real
 * browsers produce but a test database never does.
 */
export interface IdbSeam {
  factory: () => IDBFactory;
  /** Issues a write request; a browser that refuses the value throws here. */
  write: (store: IDBObjectStore, value: unknown, kind: 'add' | 'put') => IDBRequest;
  /** Settles when the transaction completes (or fails when it aborts). */
  completion: (transaction: IDBTransaction) => Promise<void>;
  /** Reads a slice of a Blob value; fails when its bytes are gone. */
  readBytes: (blob: Blob, end?: number) => Promise<ArrayBuffer>;
}

export function transactionCompletion(transaction: IDBTransaction): Promise<void> {
  return new Promise((resolve, reject) => {
    transaction.addEventListener('complete', () => resolve());
    const fail = () =>
      reject(transaction.error ?? new Error('IndexedDB transaction aborted before it completed'));
    transaction.addEventListener('abort', fail);
  });
}

function readBlobSlice(blob: Blob, end?: number): Promise<ArrayBuffer> {
  const part = end === undefined ? blob : blob.slice(0, end);
  if (typeof part.arrayBuffer === 'function') return part.arrayBuffer();
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result as ArrayBuffer);
    reader.onerror = () => reject(reader.error ?? new Error('The data could not be read'));
    reader.readAsArrayBuffer(part);
  });
}

export const defaultSeam: IdbSeam = {
  factory: () => indexedDB,
  write: (store, value, kind) => (kind === 'add' ? store.add(value) : store.put(value)),
  completion: transactionCompletion,
  readBytes: readBlobSlice,
};

let activeSeam: IdbSeam = defaultSeam;

export function idbSeam(): IdbSeam {
  return activeSeam;
}

/** Replaces parts of the seam; returns the function that restores the previous one. */
export function overrideIdbSeam(parts: Partial<IdbSeam>): () => void {
  const previous = activeSeam;
  activeSeam = { ...previous, ...parts };
  return () => {
    activeSeam = previous;
  };
}

export function requestResult<T>(request: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    request.addEventListener('success', () => resolve(request.result));
    request.addEventListener('error', () => reject(request.error ?? new Error('IndexedDB request failed')));
  });
}
