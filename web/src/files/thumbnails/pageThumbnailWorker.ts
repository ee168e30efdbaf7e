/// <reference lib="webworker" />
// Page thumbnails drawn and encoded away from the window: the page editor mounts its tiles
// on the window's thread while their pictures are being drawn, and PDFium there held the
// tiles back (and the tiles the pictures) by hundreds of milliseconds on a busy machine.
import {
  adoptCompiledPdfiumModule,
  closePdfiumDocument,
  openPdfiumDocument,
  renderPdfiumPage,
  runPdfiumTask,
  type PdfiumDocument,
} from '../../engines/pdfium';
import { encodePixels } from './encodeImage';
import type { RendererReply, RendererRequest, RenderedThumbnail } from './thumbnailRenderer';

const scope = self as unknown as DedicatedWorkerGlobalScope;
const documents = new Map<number, PdfiumDocument>();
/**
 * The bytes of the file last opened, kept so the window need not send them again for the
 * next batch of the same file: opening the same buffer again reuses the parsed document.
 */
let lastBytes: { key: string; bytes: ArrayBuffer } | null = null;

async function render(
  document: PdfiumDocument,
  pageNumbers: readonly number[],
  scale: number,
  quality: number,
): Promise<RenderedThumbnail[]> {
  const rendered = await runPdfiumTask(() =>
    pageNumbers.map((pageNumber) =>
      renderPdfiumPage(document, pageNumber - 1, { scale, applyRotation: false }),
    ),
  );
  return Promise.all(
    rendered.map(async (page, index): Promise<RenderedThumbnail> => {
      if (!page) return { error: `Could not render page ${pageNumbers[index]}` };
      try {
        return { thumbnail: await encodePixels(page.pixels, page.width, page.height, 'image/jpeg', quality) };
      } catch (error) {
        return { error: error instanceof Error ? error.message : String(error) };
      }
    }),
  );
}

async function answer(request: RendererRequest): Promise<Omit<RendererReply, 'id'>> {
  if (request.call === 'open') {
    if (request.module) adoptCompiledPdfiumModule(request.module);
    if (request.bytes) lastBytes = { key: request.key, bytes: request.bytes };
    const bytes = lastBytes?.key === request.key ? lastBytes.bytes : null;
    if (!bytes) throw new Error('The file to draw was not sent');
    documents.set(request.document, await runPdfiumTask((engine) => openPdfiumDocument(engine, bytes)));
    return {};
  }
  const document = documents.get(request.document);
  // Closing what a worker stopped before took with it is nothing to do.
  if (!document && request.call === 'close') return {};
  if (!document) throw new Error('The document is not open');
  if (request.call === 'render')
    return { thumbnails: await render(document, request.pageNumbers, request.scale, request.quality) };
  documents.delete(request.document);
  await runPdfiumTask(() => closePdfiumDocument(document));
  return {};
}

scope.onmessage = (event: MessageEvent<RendererRequest>) => {
  const { id } = event.data;
  answer(event.data).then(
    (reply) => scope.postMessage({ id, ...reply } satisfies RendererReply),
    (error: unknown) =>
      scope.postMessage({
        id,
        error: error instanceof Error ? error.message : String(error),
      } satisfies RendererReply),
  );
};
