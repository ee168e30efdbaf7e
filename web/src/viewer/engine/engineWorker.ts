/// <reference lib="webworker" />
// The viewer's engine worker: the engine package's PDFium bindings answering the
// package's own messages (its client on the page is unchanged), and calls of the viewer's
// own on a port of their own: pages' character boxes in one pass (`readGlyphs`), which
// the package's bindings can only read object by object, with their text, the annotations an
// open document holds, its outline and its embedded files, read here so the page never
// parses the file a second time, and the file model's page facts and page 1's pictures, so
// the page starts no PDFium of its own; and on ports of their own, the page editor's page
// thumbnails.
import { ConsoleLogger, FontCharset, LevelLogger, LogLevel, PdfErrorCode, type Task } from '@embedpdf/models';
import { init } from '@embedpdf/pdfium';

import type { FontFallbackConfig } from '@embedpdf/engines/pdfium';
import {
  closeIdleSharedPdfiumDocument,
  closePdfiumDocument,
  openPdfiumDocument,
} from '../../engines/pdfium/pdfiumDocuments';
import { PdfiumOpenError } from '../../engines/pdfium/PdfiumOpenError';
import { instantiatingFrom } from '../../engines/pdfium/pdfiumInstance';
import { compileWasm } from '../../engines/pdfium/pdfiumWasm';
import { answerWith, ThumbnailResponder } from '../../files/thumbnails/thumbnailResponder';
import type { RendererRequest } from '../../files/thumbnails/thumbnailRenderer';
import { ViewerNative } from './viewerNative';
import type { ThumbnailPortEnd, WorkerReply, WorkerRequest } from './workerChannel';

const scope = self as unknown as DedicatedWorkerGlobalScope;

/** The package's start message. */
interface StartRequest {
  type: 'wasmInit';
  wasmUrl: string;
  fontFallback?: FontFallbackConfig | null;
}

interface ExecuteRequest {
  id: string;
  type: 'execute';
  method: string;
  args?: unknown[];
}

/** The port the page's own calls arrive on, or the page editor's thumbnail requests. */
interface WorkerPortRequest {
  type: 'vq-worker-port' | 'vq-thumbnail-port';
  port: MessagePort;
}

/** The id the package's client waits on for the worker's start. */
const READY_ID = '0';

let native: ViewerNative | null = null;
let starting = false;
let markStarted: (started: ViewerNative) => void = () => undefined;
let markFailed: (error: unknown) => void = () => undefined;
/**
 * Settles once PDFium has started. The package's client holds its calls until then; the
 * page's own calls may come first (the file model asks for a file's page facts as the
 * engine starts), so they wait for it here.
 */
const started = new Promise<ViewerNative>((resolve, reject) => {
  markStarted = resolve;
  markFailed = reject;
});
started.catch(() => undefined);

const failure = (code: PdfErrorCode, message: string) => ({ type: 'reject', reason: { code, message } });

function execute(request: ExecuteRequest): void {
  const respond = (reply: object) => scope.postMessage({ id: request.id, ...reply });
  const method = native ? (native as unknown as Record<string, unknown>)[request.method] : undefined;
  if (!native || typeof method !== 'function') {
    respond({
      type: 'error',
      error: native
        ? failure(PdfErrorCode.NotSupport, `Method ${request.method} not supported`)
        : failure(PdfErrorCode.NotReady, 'PDFium not initialized'),
    });
    return;
  }
  try {
    const result: unknown = (method as (...args: unknown[]) => unknown).apply(native, request.args ?? []);
    if (result && typeof result === 'object' && 'wait' in result) {
      const task = result as Task<unknown, unknown, unknown>;
      task.onProgress((progress) => respond({ type: 'progress', progress }));
      task.wait(
        (data) => respond({ type: 'result', data }),
        (error) => respond({ type: 'error', error }),
      );
    } else respond({ type: 'result', data: result });
  } catch (error) {
    respond({ type: 'error', error: failure(PdfErrorCode.Unknown, String(error)) });
  }
}

/** Hands the worker back to the messages waiting, then goes on. */
const pause = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

function answer(reply: WorkerReply, port: MessagePort): void {
  if ('texts' in reply) {
    port.postMessage(
      reply,
      reply.texts.flatMap(({ glyphs }) => [
        glyphs.boxes.buffer,
        glyphs.flags.buffer,
        glyphs.codes.buffer,
        glyphs.runStarts.buffer,
        glyphs.runSizes.buffer,
        glyphs.runFonts.buffer,
      ]),
    );
  } else if ('embeddedFile' in reply)
    port.postMessage(reply, reply.embeddedFile ? [reply.embeddedFile.buffer] : []);
  else if ('firstPage' in reply)
    port.postMessage(
      reply,
      reply.firstPage.renders.map((render) => render.pixels.buffer),
    );
  else port.postMessage(reply);
}

/** A blob's piece read at once: the read stays one task (see `readFirstPageOfBlob`). */
const readPiece = (blob: Blob, start: number, end: number) =>
  new FileReaderSync().readAsArrayBuffer(blob.slice(start, end));

async function reply(request: WorkerRequest): Promise<WorkerReply> {
  const { id } = request;
  const engine = await started;
  if (request.call === 'firstPage')
    return {
      id,
      firstPage: engine.readFirstPage(request.source, request.options, readPiece, request.shownDocId),
    };
  if (request.call === 'outline') return { id, outline: engine.readOutline({ id: request.docId }) };
  if (request.call === 'pageObjects')
    return { id, pageObjects: engine.readPageObjects({ id: request.docId }, request.from, request.to) };
  if (request.call === 'embeddedFiles')
    return { id, embeddedFiles: await engine.readEmbeddedFiles({ id: request.docId }, pause) };
  if (request.call === 'embeddedFile')
    return { id, embeddedFile: engine.readEmbeddedFile({ id: request.docId }, request.index) };
  if (request.call === 'texts')
    return { id, texts: engine.readPageTexts({ id: request.docId }, request.pageIndices) };
  return { id, annotations: await engine.readExistingAnnotations({ id: request.docId }, pause) };
}

function answerCalls(port: MessagePort): void {
  port.onmessage = (event: MessageEvent<WorkerRequest>) => {
    const { id } = event.data;
    // A reply that cannot be sent fails too, so the page never waits for ever.
    reply(event.data)
      .then((answered) => answer(answered, port))
      .catch((error: unknown) =>
        port.postMessage({
          id,
          error: error instanceof Error ? error.message : String(error),
          ...(error instanceof PdfiumOpenError ? { code: error.code } : {}),
        } satisfies WorkerReply),
      );
  };
}

/**
 * The page thumbnail renderer's requests, answered with this engine as its own worker
 * would answer them, so the page editor starts no second PDFium.
 */
function answerThumbnails(port: MessagePort): void {
  const module = started.then((engine) => engine.engineModule);
  const responder = new ThumbnailResponder({
    open: async (bytes) => openPdfiumDocument(await module, bytes),
    run: async (work) => work(),
    close: async (document) => closePdfiumDocument(document),
  });
  port.onmessage = (event: MessageEvent<RendererRequest | ThumbnailPortEnd>) => {
    const request = event.data;
    if (request.call !== 'end') {
      answerWith(responder, request, (reply) => port.postMessage(reply));
      return;
    }
    port.close();
    void responder
      .end()
      .then(async () => closeIdleSharedPdfiumDocument(await module))
      .catch((error: unknown) => console.warn('[viewer] The thumbnail documents could not close:', error));
  };
}

async function start(request: StartRequest): Promise<void> {
  const compiled = await compileWasm(request.wasmUrl);
  const module = await init(instantiatingFrom(compiled, request.wasmUrl));
  native = new ViewerNative(module, {
    logger: new LevelLogger(new ConsoleLogger(), LogLevel.Warn),
    // Never the package's default, which fetches fonts from a CDN.
    ...(request.fontFallback ? { fontFallback: request.fontFallback } : {}),
  });
  // The font drawn for a page whose fonts are not embedded, in the common scripts: fetched
  // now, beside the file's open, and not inside the first such page's picture, where the
  // engine reads it synchronously (a tenth of a second or more of page 1 in WebKitGTK).
  void native.getFontFallbackManager()?.preloadFonts([FontCharset.ANSI]);
  markStarted(native);
  scope.postMessage({ id: READY_ID, type: 'ready' });
}

scope.onmessage = (event: MessageEvent<StartRequest | ExecuteRequest | WorkerPortRequest>) => {
  const request = event.data;
  if (request.type === 'execute') execute(request);
  else if (request.type === 'vq-worker-port') answerCalls(request.port);
  else if (request.type === 'vq-thumbnail-port') answerThumbnails(request.port);
  else if (request.type === 'wasmInit' && !starting) {
    starting = true;
    start(request).catch((error: unknown) => {
      markFailed(error);
      // The page watches for this message: the package's client would otherwise wait for ever.
      scope.postMessage({ type: 'wasmError', error: error instanceof Error ? error.message : String(error) });
    });
  }
};
