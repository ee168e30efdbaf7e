// The bookmarks sidebar's outline when the viewer's engine cannot read it, read in a
// worker of its own so the window answers while a large file is opened and read. The
// worker is handed the file itself (a blob crosses without a copy) and reads it on its own
// thread; it ends with its answer, and its engine's memory goes with it.
import { compiledPdfiumModuleSoFar } from '../../../engines/pdfium';
import type { ReadOutline } from './readOutline';

export interface OutlineRequest {
  file: Blob;
  /**
   * The page's compiled engine when it has one: the worker instantiates it rather than
   * compiling a second copy. Without one, the worker compiles on its own thread.
   */
  module: WebAssembly.Module | null;
}

export type OutlineReply = { read: ReadOutline } | { error: string };

export type StartWorker = () => Worker;

const startOutlineWorker: StartWorker = () =>
  new Worker(new URL('./outlineWorker.ts', import.meta.url), { type: 'module' });

/** Reads the outline of `file`. */
export async function readOutlineInWorker(
  file: Blob,
  start: StartWorker = startOutlineWorker,
  compiled: () => Promise<WebAssembly.Module | null> = compiledPdfiumModuleSoFar,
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
    worker.postMessage({ file, module } satisfies OutlineRequest);
  });
}
