// The bookmarks sidebar's outline, read in a worker of its own so the window answers
// while a large file is opened and read. The worker ends with its answer: its copy of the
// file and its engine's memory go with it.
import type { ReadOutline } from './readOutline';

export interface OutlineRequest {
  bytes: ArrayBuffer;
}

export type OutlineReply = { read: ReadOutline } | { error: string };

export type StartWorker = () => Worker;

const startOutlineWorker: StartWorker = () =>
  new Worker(new URL('./outlineWorker.ts', import.meta.url), { type: 'module' });

/** Reads the outline of `bytes` (left untouched: the worker gets a copy). */
export function readOutlineInWorker(
  bytes: ArrayBuffer,
  start: StartWorker = startOutlineWorker,
): Promise<ReadOutline> {
  return new Promise((resolve, reject) => {
    const worker = start();
    const finish = () => worker.terminate();
    worker.onmessage = (event: MessageEvent<OutlineReply>) => {
      finish();
      if ('read' in event.data) resolve(event.data.read);
      else reject(new Error(event.data.error));
    };
    worker.onerror = (event) => {
      finish();
      reject(new Error(event.message || 'The outline could not be read'));
    };
    const copy = bytes.slice(0);
    worker.postMessage({ bytes: copy } satisfies OutlineRequest, [copy]);
  });
}
