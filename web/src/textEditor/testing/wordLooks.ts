import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { engineHeaps } from '../engine/memory';
import { withEngineDocument } from './engineText';

/** One word of a page as the engine reads it: where it starts and what draws it. */
export interface WordLook {
  word: string;
  font: string;
  size: number;
  x: number;
  baseline: number;
}

/**
 * The words of one page of saved bytes, in the engine's reading order, each with the
 * font, size and origin of its first glyph: what a reader sees of the text's look.
 */
export function wordLooks(engine: PdfiumEngine, bytes: Uint8Array, pageIndex = 0): WordLook[] {
  const { malloc, free } = engine.pdfium.wasmExports;
  const heap = () => engineHeaps(engine);
  const words = withEngineDocument(engine, bytes, (document) => {
    const found: WordLook[] = [];
    const scratch = malloc(600);
    const page = engine.FPDF_LoadPage(document, pageIndex);
    const textPage = engine.FPDFText_LoadPage(page);
    let current: WordLook | null = null;
    for (let i = 0; i < engine.FPDFText_CountChars(textPage); i += 1) {
      const character = String.fromCodePoint(engine.FPDFText_GetUnicode(textPage, i));
      if (/\s/u.test(character) || character === '\0') {
        current = null;
        continue;
      }
      if (!current) {
        const length = engine.FPDFText_GetFontInfo(textPage, i, scratch + 16, 500, scratch);
        const name = String.fromCharCode(
          ...heap().HEAPU8.subarray(scratch + 16, scratch + 16 + Math.max(0, length - 1)),
        );
        engine.FPDFText_GetCharOrigin(textPage, i, scratch, scratch + 8);
        const origin = new Float64Array(heap().HEAPU8.buffer.slice(scratch, scratch + 16));
        current = {
          word: '',
          font: name.replace(/^[A-Z]{6}\+/, ''),
          size: Math.round(engine.FPDFText_GetFontSize(textPage, i) * 100) / 100,
          x: origin[0] as number,
          baseline: origin[1] as number,
        };
        found.push(current);
      }
      current.word += character;
    }
    engine.FPDFText_ClosePage(textPage);
    engine.FPDF_ClosePage(page);
    free(scratch);
    return found;
  });
  if (!words) throw new Error('the engine cannot open the bytes');
  return words;
}
