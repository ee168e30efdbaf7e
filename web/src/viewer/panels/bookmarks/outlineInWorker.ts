// The bookmarks sidebar's outline, read in a worker of its own so the window answers
// while a large file is opened and read. The worker ends with its answer: its copy of the
// file and its engine's memory go with it.
import { getCompiledPdfiumModule } from '../../../engines/pdfium';
import type { ReadOutline } from './readOutline';

export interface OutlineRequest {
  bytes: ArrayBuffer;
  /** The page's compiled engine: the worker instantiates it rather than compiling its own. */
  module: WebAssembly.Module | null;
}

export type OutlineReply = { read: ReadOutline } | { error: string };

export type StartWorker = () => Worker;

const startOutlineWorker: StartWorker = () =>
  new Worker(new URL('./outlineWorker.ts', import.meta.url), { type: 'module' });

/** Reads the outline of `bytes` (left untouched: the worker gets a copy). */
export async function readOutlineInWorker(
  bytes: ArrayBuffer,
  start: StartWorker = startOutlineWorker,
  compiled: () => Promise<WebAssembly.Module | null> = getCompiledPdfiumModule,
): Promise<ReadOutline> {
  const module = await compiled();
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
    worker.postMessage({ bytes: copy, module } satisfies OutlineRequest, [copy]);
  });
}
