// The side of the page-thumbnail renderer where pages are drawn: its documents by handle,
// the bytes of the file last sent, and the drawing and encoding of a batch. A worker of its
// own runs it with the page's engine of that worker; the viewer's engine worker runs it
// with its engine, so the page editor starts no second PDFium while that one runs.
import type { PdfiumDocument } from '../../engines/pdfium/pdfiumDocuments';
import { renderPdfiumPage } from '../../engines/pdfium/renderPage';
import { encodePixels } from './encodeImage';
import type { RendererReply, RendererRequest, RenderedThumbnail } from './thumbnailRenderer';

/** How the responder reaches its engine; each call runs as one engine task. */
export interface ThumbnailEngine {
  /** Opens the bytes; the same buffer opened again may answer the same parsed document. */
  open(bytes: ArrayBuffer): Promise<PdfiumDocument>;
  run<T>(work: () => T): Promise<T>;
  close(document: PdfiumDocument): Promise<void>;
}

export type ThumbnailAnswer = Omit<RendererReply, 'id'>;

export class ThumbnailResponder {
  private readonly documents = new Map<number, PdfiumDocument>();
  /**
   * The bytes of the file last opened, kept so the window need not send them again for the
   * next batch of the same file: opening the same buffer again reuses the parsed document.
   */
  private lastBytes: { key: string; bytes: ArrayBuffer } | null = null;

  constructor(private readonly engine: ThumbnailEngine) {}

  async answer(request: RendererRequest): Promise<ThumbnailAnswer> {
    if (request.call === 'open') {
      if (request.bytes) this.lastBytes = { key: request.key, bytes: request.bytes };
      const bytes = this.lastBytes?.key === request.key ? this.lastBytes.bytes : null;
      if (!bytes) throw new Error('The file to draw was not sent');
      this.documents.set(request.document, await this.engine.open(bytes));
      return {};
    }
    const document = this.documents.get(request.document);
    // Closing what a worker stopped before took with it is nothing to do.
    if (!document && request.call === 'close') return {};
    if (!document) throw new Error('The document is not open');
    if (request.call === 'render')
      return { thumbnails: await this.render(document, request.pageNumbers, request.scale, request.quality) };
    this.documents.delete(request.document);
    await this.engine.close(document);
    return {};
  }

  /** Closes every document and lets the bytes go: the window is done with this responder. */
  async end(): Promise<void> {
    const open = [...this.documents.values()];
    this.documents.clear();
    this.lastBytes = null;
    for (const document of open) await this.engine.close(document);
  }

  private async render(
    document: PdfiumDocument,
    pageNumbers: readonly number[],
    scale: number,
    quality: number,
  ): Promise<RenderedThumbnail[]> {
    const rendered = await this.engine.run(() =>
      pageNumbers.map((pageNumber) =>
        renderPdfiumPage(document, pageNumber - 1, { scale, applyRotation: false }),
      ),
    );
    return Promise.all(
      rendered.map(async (page, index): Promise<RenderedThumbnail> => {
        if (!page) return { error: `Could not render page ${pageNumbers[index]}` };
        try {
          return {
            thumbnail: await encodePixels(page.pixels, page.width, page.height, 'image/jpeg', quality),
          };
        } catch (error) {
          return { error: error instanceof Error ? error.message : String(error) };
        }
      }),
    );
  }
}

/** Answers `request` through `send` under its id; a failure as its message. */
export function answerWith(
  responder: ThumbnailResponder,
  request: RendererRequest,
  send: (reply: RendererReply) => void,
): void {
  const { id } = request;
  responder.answer(request).then(
    (reply) => send({ id, ...reply }),
    (error: unknown) => send({ id, error: error instanceof Error ? error.message : String(error) }),
  );
}
