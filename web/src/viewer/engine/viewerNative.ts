// The engine package's PDFium bindings with calls of the viewer's own: a page's character
// boxes read in one pass (`readGlyphs`), the annotations, the outline and the embedded files
// the open document already holds, and the file model's page facts of a file. The viewer's
// engine worker runs this class; tests run it in Node. The package keeps its open
// documents and pages private; the glyph call reaches them through the same page cache its
// own text calls use, so the text page is shared.
import { PdfiumNative } from '@embedpdf/engines/pdfium';
import {
  PdfTaskHelper,
  type PdfDocumentObject,
  type PdfErrorReason,
  type PdfFile,
  type PdfOpenDocumentBufferOptions,
  type PdfPageBoxes,
  type PdfPageObject,
  type Task,
} from '@embedpdf/models';
import type { WrappedPdfiumModule } from '@embedpdf/pdfium';

import {
  readFirstPageNow,
  readFirstPageOfBlob,
  type FirstPage,
  type FirstPageOptions,
  type ReadPiece,
} from '../../engines/pdfium/firstPage';
import { copyInAt } from '../../engines/pdfium/pdfiumMemory';

import { AnnotationReader } from '../existing/annotationReader';
import { readOutlineOfDocument, type ReadOutline } from '../panels/bookmarks/readOutline';
import { readEmbeddedFile, readEmbeddedFiles, type EmbeddedFiles } from '../portfolio/embeddedFiles';
import { identify, type ExistingAnnotation, type RawAnnotation } from '../existing/existingAnnotation';
import { readGlyphs, readRunTexts, type PageGlyphs, type PageTextRead } from './pageGlyphs';

interface PageContext {
  getTextPage(): number;
  release(): void;
}

interface DocumentContext {
  docPtr: number;
  acquirePage(index: number): PageContext;
}

/** The parts of the package's bindings these calls use (version pinned in package.json). */
interface NativeInternals {
  pdfiumModule: WrappedPdfiumModule;
  memoryManager: { malloc(size: number): number; free(pointer: number): void };
  cache: {
    getContext(docId: string): DocumentContext | undefined;
    setDocument(docId: string, filePointer: number, docPointer: number, normalizeRotation: boolean): void;
  };
  readPageBoxes(docPointer: number, index: number, boxPointer: number): PdfPageBoxes | undefined;
}

/** The viewer's open: the package's options, and how many pages' facts the open itself reads. */
export interface ViewerOpenOptions extends PdfOpenDocumentBufferOptions {
  /**
   * Pages whose size, rotation and boxes the open reads; the rest are read afterwards with
   * `readPageObjects`. Every page when absent, as the package's own open does.
   */
  pagesAtOpen?: number;
}

/** How long the annotation reader holds the worker before it lets other calls (pictures) run. */
export const ANNOTATION_SLICE_MS = 20;

export class ViewerNative extends PdfiumNative {
  /**
   * The package's open, reading the facts of the first `pagesAtOpen` pages only. The
   * package reads every page's dictionary before it answers: for a long document most of
   * the open, while WebKit's WebAssembly still runs its first tier (a quarter to nearly half
   * a second for 500 pages), and the viewer needs page 1 to draw its first picture. The
   * package's open also refuses a whole file for one page it cannot read (a page tree
   * counting more pages than it holds); this one fails only when page 1 cannot be read.
   */
  override openDocumentBuffer(
    file: PdfFile,
    options?: ViewerOpenOptions,
  ): Task<PdfDocumentObject, PdfErrorReason> {
    const wanted = options?.pagesAtOpen;
    if (wanted === undefined || options?.normalizeRotation) return super.openDocumentBuffer(file, options);
    const { pdfiumModule: module, memoryManager, cache } = this as unknown as NativeInternals;
    const bytes = new Uint8Array(file.content);
    const filePointer = memoryManager.malloc(bytes.length);
    copyInAt(module, filePointer, bytes);
    const docPointer = module.FPDF_LoadMemDocument(filePointer, bytes.length, options?.password ?? '');
    if (!docPointer) {
      const code = module.FPDF_GetLastError();
      memoryManager.free(filePointer);
      return PdfTaskHelper.reject({ code, message: 'FPDF_LoadMemDocument failed' });
    }
    const pageCount = module.FPDF_GetPageCount(docPointer);
    const read = this.pageObjects(docPointer, 0, Math.min(pageCount, Math.max(1, wanted)));
    // The pages up to the first that cannot be read: that one and the rest are read later,
    // where a page that cannot be read is left blank (see `PageFacts`).
    const unreadable = read.indexOf(null);
    const pages = (unreadable < 0 ? read : read.slice(0, unreadable)) as PdfPageObject[];
    if (pageCount > 0 && pages.length === 0) {
      const code = module.FPDF_GetLastError();
      module.FPDF_CloseDocument(docPointer);
      memoryManager.free(filePointer);
      return PdfTaskHelper.reject({ code, message: 'FPDF_GetPageSizeByIndexF failed' });
    }
    cache.setDocument(file.id, filePointer, docPointer, false);
    return PdfTaskHelper.resolve<PdfDocumentObject>({
      id: file.id,
      pageCount,
      pages,
      isEncrypted: module.EPDF_IsEncrypted(docPointer),
      isOwnerUnlocked: module.EPDF_IsOwnerUnlocked(docPointer),
      permissions: module.FPDF_GetDocPermissions(docPointer),
      normalizedRotation: false,
    });
  }

  /**
   * The facts of pages `from` to `to` (not included) of a document opened with fewer pages
   * read: null for a page whose dictionary cannot be read.
   */
  readPageObjects(doc: Pick<PdfDocumentObject, 'id'>, from: number, to: number): Array<PdfPageObject | null> {
    const context = this.context(doc.id);
    const count = (this as unknown as NativeInternals).pdfiumModule.FPDF_GetPageCount(context.docPtr);
    return this.pageObjects(context.docPtr, Math.max(0, from), Math.min(count, to));
  }

  /** Each page's size, rotation, object number and boxes, read as the package's open reads them. */
  private pageObjects(docPointer: number, from: number, to: number): Array<PdfPageObject | null> {
    const native = this as unknown as NativeInternals;
    const { pdfiumModule: module, memoryManager } = native;
    const sizePointer = memoryManager.malloc(8);
    const boxPointer = memoryManager.malloc(16);
    try {
      const pages: Array<PdfPageObject | null> = [];
      for (let index = from; index < to; index++) {
        if (!module.FPDF_GetPageSizeByIndexF(docPointer, index, sizePointer)) {
          pages.push(null);
          continue;
        }
        pages.push({
          index,
          size: {
            width: module.pdfium.getValue(sizePointer, 'float'),
            height: module.pdfium.getValue(sizePointer + 4, 'float'),
          },
          rotation: module.EPDF_GetPageRotationByIndex(docPointer, index),
          objectNumber: module.EPDFDoc_GetPageObjectNumberByIndex(docPointer, index),
          boxes: native.readPageBoxes.call(this, docPointer, index, boxPointer),
        });
      }
      return pages;
    } finally {
      memoryManager.free(sizePointer);
      memoryManager.free(boxPointer);
    }
  }

  /** The boxes of every character of a page; fails when the document is not open. */
  readPageGlyphs(doc: Pick<PdfDocumentObject, 'id'>, page: Pick<PdfPageObject, 'index'>): PageGlyphs {
    return this.withTextPage(doc, page.index, (module, textPage) => readGlyphs(module, textPage));
  }

  /**
   * Each page's glyphs and the strings of its runs, read here in the worker from the
   * page's one text page, so that a page's text is one crossing from the page.
   */
  readPageTexts(doc: Pick<PdfDocumentObject, 'id'>, pageIndices: readonly number[]): PageTextRead[] {
    return pageIndices.map((pageIndex) =>
      this.withTextPage(doc, pageIndex, (module, textPage) => {
        const glyphs = readGlyphs(module, textPage);
        return { pageIndex, glyphs, texts: readRunTexts(module, textPage, glyphs) };
      }),
    );
  }

  private withTextPage<T>(
    doc: Pick<PdfDocumentObject, 'id'>,
    pageIndex: number,
    read: (module: WrappedPdfiumModule, textPage: number) => T,
  ): T {
    const pageContext = this.context(doc.id).acquirePage(pageIndex);
    try {
      return read((this as unknown as NativeInternals).pdfiumModule, pageContext.getTextPage());
    } finally {
      pageContext.release();
    }
  }

  /**
   * The annotations the open document holds (see `AnnotationReader`), from the document
   * as the engine parsed it to draw it: a second reading of the file would parse it again.
   * Pages are read a slice at a time, with `pause` between slices so the pictures asked
   * for meanwhile are drawn; a document closed meanwhile fails the read.
   */
  async readExistingAnnotations(
    doc: Pick<PdfDocumentObject, 'id'>,
    pause: () => Promise<void>,
    sliceMs = ANNOTATION_SLICE_MS,
  ): Promise<ExistingAnnotation[]> {
    const context = this.context(doc.id);
    const reader = new AnnotationReader((this as unknown as NativeInternals).pdfiumModule, context.docPtr);
    const raw: RawAnnotation[] = [];
    try {
      let sliceStart = performance.now();
      for (let pageIndex = 0; pageIndex < reader.pageCount; pageIndex++) {
        if (pageIndex > 0 && performance.now() - sliceStart >= sliceMs) {
          await pause();
          if (this.context(doc.id) !== context) throw new Error(`The document ${doc.id} is not open`);
          sliceStart = performance.now();
        }
        for (const item of reader.readPage(pageIndex)) raw.push(item);
      }
    } finally {
      reader.dispose();
    }
    return identify(raw);
  }

  /** The outline of the open document, for the bookmarks sidebar: the file is not parsed a second time. */
  readOutline(doc: Pick<PdfDocumentObject, 'id'>): ReadOutline {
    return readOutlineOfDocument(
      (this as unknown as NativeInternals).pdfiumModule,
      this.context(doc.id).docPtr,
    );
  }

  /**
   * The embedded files list of the open document, for the attachments sidebar, read as the
   * outline is, a hundred entries at a time with `pause` between; a document closed
   * meanwhile fails the read.
   */
  readEmbeddedFiles(
    doc: Pick<PdfDocumentObject, 'id'>,
    pause: () => Promise<void>,
    limit?: number,
  ): Promise<EmbeddedFiles> {
    const context = this.context(doc.id);
    const module = (this as unknown as NativeInternals).pdfiumModule;
    return readEmbeddedFiles(
      (read) => {
        if (this.context(doc.id) !== context) throw new Error(`The document ${doc.id} is not open`);
        return read(module, context.docPtr);
      },
      pause,
      limit,
    );
  }

  /** The decoded bytes of the open document's embedded file at `index` (see `readEmbeddedFile`). */
  readEmbeddedFile(doc: Pick<PdfDocumentObject, 'id'>, index: number): Uint8Array | null {
    return readEmbeddedFile(
      (this as unknown as NativeInternals).pdfiumModule,
      this.context(doc.id).docPtr,
      index,
    );
  }

  /**
   * A file's page facts and page 1's pictures for the file model: from the view's open
   * document of the same file when `shownDocId` is still open, else from a document of its
   * own opened and closed here (the file model asks apart from any view).
   */
  readFirstPage(
    source: Blob,
    options: FirstPageOptions,
    readPiece: ReadPiece,
    shownDocId?: string,
  ): FirstPage {
    const { pdfiumModule, cache } = this as unknown as NativeInternals;
    const open = shownDocId === undefined ? undefined : cache.getContext(shownDocId);
    if (open) return readFirstPageNow({ engine: pdfiumModule, handle: open.docPtr }, options);
    return readFirstPageOfBlob(pdfiumModule, source, options, readPiece);
  }

  /** The bindings' PDFium module, for readers that keep documents of their own in it (page thumbnails). */
  get engineModule(): WrappedPdfiumModule {
    return (this as unknown as NativeInternals).pdfiumModule;
  }

  private context(docId: string): DocumentContext {
    const context = (this as unknown as NativeInternals).cache.getContext(docId);
    if (!context) throw new Error(`The document ${docId} is not open`);
    return context;
  }
}
