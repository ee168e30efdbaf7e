/// <reference lib="webworker" />
// Page thumbnails drawn and encoded away from the window: the page editor mounts its tiles
// on the window's thread while their pictures are being drawn, and PDFium there held the
// tiles back (and the tiles the pictures) by hundreds of milliseconds on a busy machine.
// Used when the viewer's engine is not running to draw them.
import {
  adoptCompiledPdfiumModule,
  closePdfiumDocument,
  openPdfiumDocument,
  runPdfiumTask,
} from '../../engines/pdfium';
import { answerWith, ThumbnailResponder } from './thumbnailResponder';
import type { RendererRequest } from './thumbnailRenderer';

const scope = self as unknown as DedicatedWorkerGlobalScope;
const responder = new ThumbnailResponder({
  open: (bytes) => runPdfiumTask((engine) => openPdfiumDocument(engine, bytes)),
  run: (work) => runPdfiumTask(work),
  close: (document) => runPdfiumTask(() => closePdfiumDocument(document)),
});

scope.onmessage = (event: MessageEvent<RendererRequest>) => {
  if (event.data.call === 'open' && event.data.module) adoptCompiledPdfiumModule(event.data.module);
  answerWith(responder, event.data, (reply) => scope.postMessage(reply));
};
