// Every character box of a page in one pass over PDFium's text page, in PDF user space,
// written into flat arrays. The engine package's own glyph reader made an object, nine
// allocations and some thirty wrapped calls per character (each looking its C function
// up by name): on a page of plotted points, 47,000 characters, seconds of work and
// garbage. This reads through the module's raw exports with one scratch block per page.
import {
  stripPdfUnwantedMarkers,
  type PdfDocumentObject,
  type PdfEngine,
  type PdfPageObject,
} from '@embedpdf/models';
import type { WrappedPdfiumModule } from '@embedpdf/pdfium';

import type { FirstPage, FirstPageOptions } from '../../engines/pdfium/firstPage';
import type { ExistingAnnotation } from '../existing/existingAnnotation';
import type { ReadOutline } from '../panels/bookmarks/readOutline';
import type { EmbeddedFiles } from '../portfolio/embeddedFiles';

/** Glyph flags: a space character, and a character the engine gave no box (a line end it inserted). */
export const SPACE_GLYPH = 1;
export const EMPTY_GLYPH = 2;
/** The glyph's outline box is known (the tight corners below hold it). */
export const TIGHT_GLYPH = 4;
/** The glyph's origin, the point of its baseline it is drawn from, is known. */
export const ORIGIN_GLYPH = 8;

/** Numbers kept per character in `PageGlyphs.boxes`. */
export const BOX_STRIDE = 10;

export interface PageGlyphs {
  /** Characters on the page, as the engine's text page counts them. */
  count: number;
  /**
   * Per character: the loose box (the font's full height) left, bottom, right, top, then
   * the outline box left, bottom, right, top, then the origin x, y; PDF user space.
   */
  boxes: Float64Array;
  flags: Uint8Array;
  /**
   * Each character's Unicode code point (0 when it has none). The engine's text call
   * writes its text in 16-bit units and leaves out every letter beyond Unicode's first
   * plane (the italic letters of mathematics among them): these put them back.
   */
  codes: Uint32Array;
  /** The first character of each text object, in order (runs of one object). */
  runStarts: Int32Array;
  /** The font size of each run. */
  runSizes: Float32Array;
  /** Each run's font, as an index into `fonts` ('' for characters of no text object). */
  runFonts: Int32Array;
  /** The base names of the page's fonts. */
  fonts: string[];
}

/** A page's glyphs and the string each of its runs shows, read in one call to the engine's worker. */
export interface PageTextRead {
  pageIndex: number;
  glyphs: PageGlyphs;
  /** One string per run of `glyphs` (a text object's stretch), as the engine's text writes it. */
  texts: string[];
}

/** The raw entry points used here; their C signatures are PDFium's public text API. */
interface TextExports {
  malloc(size: number): number;
  free(ptr: number): void;
  FPDFText_CountChars(textPage: number): number;
  FPDFTextObj_GetFont(textObject: number): number;
  FPDFFont_GetBaseFontName(font: number, buffer: number, length: number): number;
  FPDFText_GetTextObject(textPage: number, index: number): number;
  FPDFText_GetFontSize(textPage: number, index: number): number;
  FPDFText_GetUnicode(textPage: number, index: number): number;
  FPDFText_GetText(textPage: number, start: number, count: number, result: number): number;
  FPDFText_GetLooseCharBox(textPage: number, index: number, rect: number): number;
  FPDFText_GetCharOrigin(textPage: number, index: number, x: number, y: number): number;
  FPDFText_GetCharBox(
    textPage: number,
    index: number,
    left: number,
    right: number,
    bottom: number,
    top: number,
  ): number;
}

interface RawModule {
  wasmExports: TextExports;
  UTF16ToString(ptr: number): string;
  HEAPU8: Uint8Array;
  HEAPF32: Float32Array;
  HEAPF64: Float64Array;
}

const utf8 = new TextDecoder();

/** The base name of a font, '' when it has none. */
function fontName(raw: RawModule, font: number): string {
  const exports = raw.wasmExports;
  const length = font ? exports.FPDFFont_GetBaseFontName(font, 0, 0) : 0;
  if (length <= 0) return '';
  const buffer = exports.malloc(length);
  if (!buffer) return '';
  try {
    exports.FPDFFont_GetBaseFontName(font, buffer, length);
    // The length counts the closing zero.
    return utf8.decode(raw.HEAPU8.slice(buffer, buffer + length - 1));
  } finally {
    exports.free(buffer);
  }
}

/** Scratch layout: a float rectangle (left, top, right, bottom), four doubles, two doubles. */
const LOOSE = 0;
const TIGHT = 16;
const ORIGIN = 48;
const SCRATCH_BYTES = 64;

/** Reads the boxes of every character of an open text page. */
export function readGlyphs(module: WrappedPdfiumModule, textPage: number): PageGlyphs {
  const raw = module.pdfium as unknown as RawModule;
  const exports = raw.wasmExports;
  const count = Math.max(0, exports.FPDFText_CountChars(textPage));
  const boxes = new Float64Array(count * BOX_STRIDE);
  const flags = new Uint8Array(count);
  const codes = new Uint32Array(count);
  const runStarts: number[] = [];
  const runSizes: number[] = [];
  const runFonts: number[] = [];
  const fonts: string[] = [];
  // Each font's place in `fonts`, by the engine's handle: many objects share few fonts.
  const fontIndex = new Map<number, number>();
  const scratch = exports.malloc(SCRATCH_BYTES);
  if (!scratch) throw new Error('PDFium: out of memory reading a page of text');
  try {
    let object = -1;
    for (let index = 0; index < count; index++) {
      const current = exports.FPDFText_GetTextObject(textPage, index);
      if (index === 0 || current !== object) {
        object = current;
        runStarts.push(index);
        runSizes.push(exports.FPDFText_GetFontSize(textPage, index));
        const handle = current ? exports.FPDFTextObj_GetFont(current) : 0;
        let font = fontIndex.get(handle);
        if (font === undefined) {
          font = fonts.push(fontName(raw, handle)) - 1;
          fontIndex.set(handle, font);
        }
        runFonts.push(font);
      }
      const code = exports.FPDFText_GetUnicode(textPage, index) >>> 0;
      codes[index] = code;
      const at = index * BOX_STRIDE;
      if (!exports.FPDFText_GetLooseCharBox(textPage, index, scratch + LOOSE)) {
        flags[index] = EMPTY_GLYPH;
        continue;
      }
      // The heap may have grown (and been replaced) during the calls: read it afresh.
      const floats = raw.HEAPF32;
      const f = (scratch + LOOSE) >> 2;
      const left = floats[f]!;
      const top = floats[f + 1]!;
      const right = floats[f + 2]!;
      const bottom = floats[f + 3]!;
      if (left === right || top === bottom) {
        flags[index] = EMPTY_GLYPH;
        continue;
      }
      boxes[at] = Math.min(left, right);
      boxes[at + 1] = Math.min(bottom, top);
      boxes[at + 2] = Math.max(left, right);
      boxes[at + 3] = Math.max(bottom, top);
      let flag = code === 0x20 ? SPACE_GLYPH : 0;
      const d = scratch + TIGHT;
      if (exports.FPDFText_GetCharBox(textPage, index, d, d + 8, d + 16, d + 24)) {
        const doubles = raw.HEAPF64;
        const e = d >> 3;
        // Left, right, bottom, top, in the order PDFium writes them.
        boxes[at + 4] = Math.min(doubles[e]!, doubles[e + 1]!);
        boxes[at + 5] = Math.min(doubles[e + 2]!, doubles[e + 3]!);
        boxes[at + 6] = Math.max(doubles[e]!, doubles[e + 1]!);
        boxes[at + 7] = Math.max(doubles[e + 2]!, doubles[e + 3]!);
        flag |= TIGHT_GLYPH;
      }
      const o = scratch + ORIGIN;
      if (exports.FPDFText_GetCharOrigin(textPage, index, o, o + 8)) {
        const doubles = raw.HEAPF64;
        boxes[at + 8] = doubles[o >> 3]!;
        boxes[at + 9] = doubles[(o >> 3) + 1]!;
        flag |= ORIGIN_GLYPH;
      }
      flags[index] = flag;
    }
  } finally {
    exports.free(scratch);
  }
  return {
    count,
    boxes,
    flags,
    codes,
    runStarts: Int32Array.from(runStarts),
    runSizes: Float32Array.from(runSizes),
    runFonts: Int32Array.from(runFonts),
    fonts,
  };
}

/**
 * The string each run of `glyphs` shows, as the package's text call writes a stretch of
 * the page (the same conversion and the same markers dropped), through one buffer for the
 * whole page: the package's call allocated and tracked a buffer per run and looked its C
 * function up by name each time, for pages of thousands of runs.
 */
export function readRunTexts(module: WrappedPdfiumModule, textPage: number, glyphs: PageGlyphs): string[] {
  const raw = module.pdfium as unknown as RawModule;
  const exports = raw.wasmExports;
  const { runStarts, count } = glyphs;
  let longest = 0;
  for (let index = 0; index < runStarts.length; index++)
    longest = Math.max(longest, (runStarts[index + 1] ?? count) - runStarts[index]!);
  // Two bytes a character and the closing zero.
  const buffer = exports.malloc(2 * (longest + 1));
  if (!buffer) throw new Error('PDFium: out of memory reading a page of text');
  try {
    return Array.from(runStarts, (start, index) => {
      // A stretch the engine declines to write reads as no text.
      raw.HEAPU8[buffer] = 0;
      raw.HEAPU8[buffer + 1] = 0;
      exports.FPDFText_GetText(textPage, start, (runStarts[index + 1] ?? count) - start, buffer);
      return stripPdfUnwantedMarkers(raw.UTF16ToString(buffer));
    });
  } finally {
    exports.free(buffer);
  }
}

/**
 * The viewer's engine: the package's calls, the page's character boxes in one pass, and
 * the annotations the open document already holds, read where it is open.
 */
export interface ViewerEngine extends PdfEngine {
  /**
   * The glyphs and run strings of several pages in one call: each call crosses to the
   * worker and back, and on a busy machine each crossing waits for both threads to be
   * given a processor again, far longer than a page takes to read.
   */
  readPageTexts(doc: PdfDocumentObject, pageIndices: readonly number[]): Promise<PageTextRead[]>;
  readExistingAnnotations(doc: PdfDocumentObject): Promise<ExistingAnnotation[]>;
  /** The open document's outline, up to the sidebar's limits. */
  readOutline(doc: PdfDocumentObject): Promise<ReadOutline>;
  /**
   * The facts of pages `from` to `to` (not included) that an open with `pagesAtOpen` left
   * unread (see `ViewerNative.readPageObjects`): null for a page that cannot be read.
   */
  readPageObjects(doc: PdfDocumentObject, from: number, to: number): Promise<Array<PdfPageObject | null>>;
  /** The open document's embedded files list, up to the sidebar's limit. */
  readEmbeddedFiles(doc: PdfDocumentObject): Promise<EmbeddedFiles>;
  /** The decoded bytes of the open document's embedded file at `index`, or null when it holds none. */
  readEmbeddedFile(doc: PdfDocumentObject, index: number): Promise<Uint8Array | null>;
  /**
   * A file's page facts and page 1's pictures: from the open document `shownDocId` when it is
   * still open (the same file shown), else from a document of their own, opened and closed.
   */
  readFirstPage(source: Blob, options: FirstPageOptions, shownDocId?: string): Promise<FirstPage>;
  /** An endpoint answering the page thumbnail renderer as its own worker would (see `ThumbnailPort`), or null without a worker. */
  thumbnailPort(): Worker | null;
}
