import { objectMatrix } from '../model/engineReads';
import type { EditorDocument } from '../model/editorDocument';
import type { PageModel } from '../model/pageModel';

export type FontStyle = { bold: boolean; italic: boolean };

/** What one pass over a page's characters tells the writer about its fonts. */
export interface PageFontScan {
  /** Fonts that draw each code point, in text-page order, without repeats. */
  fontsByChar: Map<number, number[]>;
  /** Per font: its distinct code points numbered 1, 2, 3 … in order of first appearance. */
  contentCodes: Map<number, Map<number, number>>;
  /** Distinct (font, character) pairs in order, for prewarming. */
  pairs: { font: number; character: string }[];
  /** Per font: each code point's advance in ems, from its first occurrence on the page. */
  advances: Map<number, Map<number, number>>;
}

/** Advances outside this range (in ems) are misreadings: a box of a mark, a gap of a jump. */
const MIN_ADVANCE = 0.18;
const MAX_ADVANCE = 2;
const plausible = (ems: number) => Number.isFinite(ems) && ems >= MIN_ADVANCE && ems <= MAX_ADVANCE;

/**
 * The advance of character `index` in ems: its loose box's width over its size, else the
 * distance to the next character's origin on the same baseline; null when neither reads.
 */
function advanceOf(document: EditorDocument, textPage: number, index: number, object: number): number | null {
  const { engine, memory } = document;
  const matrix = objectMatrix(memory, object);
  const em = engine.FPDFText_GetFontSize(textPage, index) * Math.hypot(matrix.a, matrix.b);
  if (!(em > 0)) return null;
  const box = memory.scratch('advance-box', 16);
  if (engine.FPDFText_GetLooseCharBox(textPage, index, box)) {
    // FS_RECTF: left, top, right, bottom
    const ems = (memory.f32(box, 2) - memory.f32(box, 0)) / em;
    if (plausible(ems)) return ems;
  }
  const origin = memory.scratch('advance-origin', 32);
  if (!engine.FPDFText_GetCharOrigin(textPage, index, origin, origin + 8)) return null;
  if (!engine.FPDFText_GetCharOrigin(textPage, index + 1, origin + 16, origin + 24)) return null;
  if (Math.abs(memory.f64(origin, 3) - memory.f64(origin, 1)) >= 0.5) return null;
  const ems = (memory.f64(origin, 2) - memory.f64(origin, 0)) / em;
  return plausible(ems) ? ems : null;
}

export function scanPageFonts(document: EditorDocument, page: PageModel): PageFontScan {
  const engine = document.engine;
  const scan: PageFontScan = {
    fontsByChar: new Map(),
    contentCodes: new Map(),
    pairs: [],
    advances: new Map(),
  };
  const textPage = engine.FPDFText_LoadPage(page.handle);
  if (!textPage) return scan;
  try {
    const count = engine.FPDFText_CountChars(textPage);
    const fontOfObject = new Map<number, number>();
    for (let i = 0; i < count; i += 1) {
      const code = engine.FPDFText_GetUnicode(textPage, i);
      const object = engine.FPDFText_GetTextObject(textPage, i);
      if (!object || code <= 32) continue;
      let font = fontOfObject.get(object);
      if (font === undefined) {
        font = engine.FPDFTextObj_GetFont(object);
        fontOfObject.set(object, font);
      }
      if (!font) continue;
      const fonts = scan.fontsByChar.get(code) ?? [];
      if (!fonts.includes(font)) {
        fonts.push(font);
        scan.fontsByChar.set(code, fonts);
      }
      const codes = scan.contentCodes.get(font) ?? new Map<number, number>();
      if (!codes.has(code)) {
        codes.set(code, codes.size + 1);
        scan.pairs.push({ font, character: String.fromCodePoint(code) });
      }
      scan.contentCodes.set(font, codes);
      const advances = scan.advances.get(font) ?? new Map<number, number>();
      scan.advances.set(font, advances);
      if (!advances.has(code)) {
        const ems = advanceOf(document, textPage, i, object);
        if (ems !== null) advances.set(code, ems);
      }
    }
  } finally {
    engine.FPDFText_ClosePage(textPage);
  }
  return scan;
}

export function styleOfName(name: string): FontStyle {
  return { bold: /bold|black|heavy|semibold|demi/i.test(name), italic: /italic|oblique/i.test(name) };
}

/** The family key of a base font name: subset prefix dropped, up to the first "-" or ",", lower case. */
export function familyKey(baseName: string): string {
  return (
    baseName
      .replace(/^[A-Z]{6}\+/, '')
      .split(/[-,]/)[0]
      ?.toLowerCase() ?? ''
  );
}
