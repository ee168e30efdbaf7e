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
}

export function scanPageFonts(document: EditorDocument, page: PageModel): PageFontScan {
  const engine = document.engine;
  const scan: PageFontScan = { fontsByChar: new Map(), contentCodes: new Map(), pairs: [] };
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
