/// <reference lib="webworker" />
// Reads an outline away from the window: PDFium opens a large file in one call, which
// held the window still for over half a second before the first entry was read.
import { adoptCompiledPdfiumModule } from '../../../engines/pdfium';
import { readOutline } from './readOutline';
import type { OutlineReply, OutlineRequest } from './outlineInWorker';

const scope = self as unknown as DedicatedWorkerGlobalScope;

scope.onmessage = (event: MessageEvent<OutlineRequest>) => {
  // Compiling the engine here again cost the page as much memory as a large file's outline.
  if (event.data.module) adoptCompiledPdfiumModule(event.data.module);
  readOutline(event.data.file).then(
    (read) => scope.postMessage({ read } satisfies OutlineReply),
    (error: unknown) =>
      scope.postMessage({
        error: error instanceof Error ? error.message : String(error),
      } satisfies OutlineReply),
  );
};
