import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { EditorDocument } from '../model/editorDocument';
import { serialize } from '../save/serialize';
import { loadOwnedFont } from '../writer/fallbackFonts';
import { moveBy, setFill, setUnicodeText } from '../writer/engineObjects';
import { buildPdf } from './buildPdf';

/**
 * A PDF whose text is drawn in an embedded TrueType font (as the engine embeds it: CID,
 * Identity-H); a line that names a standard font is drawn in it instead, not embedded.
 */
export async function embeddedFontPdf(
  engine: PdfiumEngine,
  fontBytes: Uint8Array,
  lines: { text: string; x: number; y: number; standardFont?: string }[],
): Promise<Uint8Array> {
  const document = EditorDocument.open(engine, await buildPdf([{ texts: [] }]));
  try {
    const page = document.page(0);
    const font = loadOwnedFont(document, 'fixture', 'Fixture', fontBytes);
    if (!font) throw new Error('font did not load');
    for (const line of lines) {
      const object = line.standardFont
        ? engine.FPDFPageObj_NewTextObj(document.handle, line.standardFont, 12)
        : engine.FPDFPageObj_CreateTextObj(document.handle, font.handle, 12);
      setUnicodeText(document, object, line.text);
      setFill(document, object, { r: 0, g: 0, b: 0, a: 255 });
      moveBy(document, object, line.x, line.y);
      engine.FPDFPage_InsertObject(page.handle, object);
    }
    page.markNeedsGenerate();
    return serialize(document);
  } finally {
    document.dispose();
  }
}
