import { EngineMemory, engineHeaps } from '../engine/memory';
import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { mergeContentArrays } from '../save/contentMerge';
import { DisplayTransform, intersectBoxes, normaliseBox, type Box } from './displayTransform';
import { FileFonts } from './fileFonts';
import { EditorOpenError } from './openErrors';
import { PageModel } from './pageModel';
import { UnreadPageGeometry, type PageGeometry } from './unreadPages';

/** Files above this size are not kept in memory: every save of them is a full rewrite. */
export const MAX_KEPT_BYTES = 64 * 1024 * 1024;

export interface OwnedFont {
  id: string;
  handle: number;
  family: string;
  dispose(): void;
}

/** One PDF opened in the engine for editing, with its page models. */
export class EditorDocument {
  readonly memory: EngineMemory;
  readonly fonts: FileFonts;
  private readonly pages = new Map<number, PageModel>();
  private readonly ownedFonts = new Map<string, OwnedFont>();
  private formHandle = 0;
  private formInfo = 0;
  private readonly formPages = new Set<number>();
  private disposed = false;
  /** The engine holds an object made only to copy something in, which a saved file does not reach. */
  leftBehind = false;
  private unread: UnreadPageGeometry | null = null;

  private constructor(
    readonly engine: PdfiumEngine,
    readonly handle: number,
    /** The file exactly as read; empty for files too large to keep. */
    readonly openedBytes: Uint8Array,
    private readonly engineBytesPtr: number,
    /** Where a file too large to keep is stored, to be read again when a save needs it. */
    private readonly openedSource: Blob | null = null,
  ) {
    this.memory = new EngineMemory(engine);
    this.fonts = new FileFonts(this.memory);
  }

  /**
   * Opens a file for editing. Content arrays are merged into one stream first so that
   * regeneration has one stream per page; the engine sees that copy, while the bytes
   * as read stay the document's own, so an unedited save gives them back unchanged.
   */
  static open(engine: PdfiumEngine, bytes: Uint8Array, password?: string, source?: Blob): EditorDocument {
    const engineBytes = mergeContentArrays(bytes) ?? bytes;
    const ptr = engine.pdfium.wasmExports.malloc(Math.max(1, engineBytes.length));
    engineHeaps(engine).HEAPU8.set(engineBytes, ptr);
    const handle = engine.FPDF_LoadMemDocument(ptr, engineBytes.length, password ?? '');
    if (!handle) {
      const code = engine.FPDF_GetLastError();
      engine.pdfium.wasmExports.free(ptr);
      throw new EditorOpenError(code);
    }
    const kept = bytes.length <= MAX_KEPT_BYTES ? bytes : new Uint8Array(0);
    // The stored file stands for the bytes only while it still holds exactly as many.
    const stored = kept.length === 0 && source && source.size === bytes.length ? source : null;
    return new EditorDocument(engine, handle, kept, ptr, stored);
  }

  /**
   * The file exactly as opened: the kept bytes, or for a file too large to keep, read
   * again from where it is stored (for the save's length of time only). Empty when
   * neither is at hand.
   */
  async openedFile(): Promise<Uint8Array> {
    if (this.openedBytes.length > 0 || !this.openedSource) return this.openedBytes;
    return new Uint8Array(await this.openedSource.arrayBuffer());
  }

  get isDisposed(): boolean {
    return this.disposed;
  }

  get pageCount(): number {
    return this.memory.calls.FPDF_GetPageCount(this.handle);
  }

  page(index: number): PageModel {
    const cached = this.pages.get(index);
    if (cached) return cached;
    const calls = this.memory.calls;
    const handle = index >= 0 && index < this.pageCount ? calls.FPDF_LoadPage(this.handle, index) : 0;
    if (!handle) throw new Error(`EditorDocument: failed to load page ${index}`);
    const width = calls.FPDF_GetPageWidthF(handle);
    const height = calls.FPDF_GetPageHeightF(handle);
    const model = new PageModel(
      this.engine,
      index,
      handle,
      width,
      height,
      this.displayTransform(handle, width, height),
    );
    this.pages.set(index, model);
    return model;
  }

  /**
   * The size and display transform of a page not loaded yet, read without loading it
   * (which would parse its content); null when only loading it can tell.
   */
  unreadPageGeometry(index: number): PageGeometry | null {
    if (this.pages.has(index) || index < 0 || index >= this.pageCount) return null;
    this.unread ??= new UnreadPageGeometry(this.openedBytes, this.pageCount, (pageIndex) => {
      const size = this.memory.scratch('page-size', 8);
      if (!this.engine.FPDF_GetPageSizeByIndexF(this.handle, pageIndex, size)) return null;
      return { width: this.memory.f32(size, 0), height: this.memory.f32(size, 1) };
    });
    return this.unread.of(index);
  }

  loadedPages(): PageModel[] {
    return [...this.pages.values()];
  }

  regeneratedPages(): number[] {
    return this.loadedPages()
      .filter((page) => page.regenerated)
      .map((page) => page.index);
  }

  encrypted(): boolean {
    try {
      return this.engine.FPDF_GetSecurityHandlerRevision(this.handle) >= 0;
    } catch {
      return false;
    }
  }

  signatureCount(): number {
    try {
      return Math.max(0, this.engine.FPDF_GetSignatureCount(this.handle));
    } catch {
      return 0;
    }
  }

  registerOwnedFont(font: OwnedFont): void {
    this.ownedFonts.set(font.id, font);
  }

  ownedFont(id: string): OwnedFont | undefined {
    return this.ownedFonts.get(id);
  }

  /** Announces a page to the form-fill environment once, so its widgets are drawn. */
  notifyFormPageLoaded(page: PageModel): void {
    if (this.disposed || this.formPages.has(page.index)) return;
    if (!this.formHandle) {
      this.formInfo = this.engine.PDFiumExt_OpenFormFillInfo();
      this.formHandle = this.formInfo
        ? this.engine.PDFiumExt_InitFormFillEnvironment(this.handle, this.formInfo)
        : 0;
      if (!this.formHandle) return;
    }
    this.engine.FORM_OnAfterLoadPage(page.handle, this.formHandle);
    this.formPages.add(page.index);
  }

  /** The form-fill environment's handle, 0 when the engine could not make one. */
  get formFillHandle(): number {
    return this.formHandle;
  }

  dispose(): void {
    if (this.disposed) return;
    this.disposed = true;
    for (const index of this.formPages) {
      const page = this.pages.get(index);
      if (page) this.engine.FORM_OnBeforeClosePage(page.handle, this.formHandle);
    }
    if (this.formHandle) this.engine.PDFiumExt_ExitFormFillEnvironment(this.formHandle);
    if (this.formInfo) this.engine.PDFiumExt_CloseFormFillInfo(this.formInfo);
    for (const page of this.pages.values()) this.engine.FPDF_ClosePage(page.handle);
    this.pages.clear();
    this.fonts.clear();
    for (const font of this.ownedFonts.values()) font.dispose();
    this.ownedFonts.clear();
    this.engine.FPDF_CloseDocument(this.handle);
    this.engine.pdfium.wasmExports.free(this.engineBytesPtr);
    this.memory.release();
  }

  private displayTransform(page: number, width: number, height: number): DisplayTransform {
    const box = this.visibleBox(page);
    return box
      ? DisplayTransform.forBox(box, this.memory.calls.FPDFPage_GetRotation(page) & 3)
      : DisplayTransform.identity(width, height);
  }

  private visibleBox(page: number): Box | null {
    const rect = this.memory.scratch('page-box', 16);
    if (this.memory.calls.FPDF_GetPageBoundingBox(page, rect)) {
      // FS_RECTF: left, top, right, bottom
      const box = normaliseBox(
        this.memory.f32(rect, 0),
        this.memory.f32(rect, 3),
        this.memory.f32(rect, 2),
        this.memory.f32(rect, 1),
      );
      if (box) return box;
    }
    const read = (
      getter: (page: number, l: number, b: number, r: number, t: number) => boolean,
    ): Box | null =>
      getter(page, rect, rect + 4, rect + 8, rect + 12)
        ? normaliseBox(
            this.memory.f32(rect, 0),
            this.memory.f32(rect, 1),
            this.memory.f32(rect, 2),
            this.memory.f32(rect, 3),
          )
        : null;
    const crop = read(this.engine.FPDFPage_GetCropBox);
    const media = read(this.engine.FPDFPage_GetMediaBox);
    if (crop && media) return intersectBoxes(crop, media) ?? crop;
    return crop ?? media;
  }
}
