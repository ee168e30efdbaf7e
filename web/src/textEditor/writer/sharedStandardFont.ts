import type { EditorDocument } from '../model/editorDocument';
import { latin1ToBytes } from '../pdfRaw/latin1';

// The engine's own standard fonts live in no object of the file: each time a page is
// regenerated, every text object drawn in one gets a font object of its own, and the
// ones written before stay behind in the file. Typing into a page that is serialised
// ahead of each save made files grow with the square of the edits. A font read from an
// object of the document is written as a reference to that object instead, so every
// text drawn in it shares it. The engine reads fonts from objects only when it parses
// content, so the font comes in through a one-line form copied from a tiny file.

const SYMBOLIC = new Set(['Symbol', 'ZapfDingbats']);

const sharedId = (name: string) => `__standard_font:${name}`;

/** A one-page file whose page draws a space in the named standard font. */
function fontCarrier(name: string): Uint8Array {
  const encoding = SYMBOLIC.has(name) ? '' : ' /Encoding /WinAnsiEncoding';
  const content = 'BT /F1 1 Tf ( ) Tj ET';
  const bodies = [
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 1 1] /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>',
    `<< /Length ${content.length} >>\nstream\n${content}\nendstream`,
    `<< /Type /Font /Subtype /Type1 /BaseFont /${name}${encoding} >>`,
  ];
  let text = '%PDF-1.7\n';
  const offsets: number[] = [];
  bodies.forEach((body, i) => {
    offsets.push(text.length);
    text += `${i + 1} 0 obj\n${body}\nendobj\n`;
  });
  const xrefAt = text.length;
  text += `xref\n0 ${bodies.length + 1}\n0000000000 65535 f \n`;
  for (const offset of offsets) text += `${String(offset).padStart(10, '0')} 00000 n \n`;
  text += `trailer\n<< /Size ${bodies.length + 1} /Root 1 0 R >>\nstartxref\n${xrefAt}\n%%EOF\n`;
  return latin1ToBytes(text);
}

/**
 * The document's one font object for a standard-14 name, loaded once per document and
 * kept as an owned font; 0 when the engine could not make it (callers then use the
 * engine's own standard font).
 */
export function sharedStandardFont(document: EditorDocument, name: string): number {
  const known = document.ownedFont(sharedId(name));
  if (known) return known.handle;
  const { engine } = document;
  const bytes = fontCarrier(name);
  const ptr = document.memory.copyIn(bytes);
  let carrier = 0;
  let xobject = 0;
  let form = 0;
  try {
    carrier = engine.FPDF_LoadMemDocument(ptr, bytes.length, '');
    if (!carrier) return 0;
    xobject = engine.FPDF_NewXObjectFromPage(document.handle, carrier, 0);
    // The copy stays in the document as a form nothing draws.
    if (xobject) document.leftBehind = true;
    form = xobject ? engine.FPDF_NewFormObjectFromXObject(xobject) : 0;
    const parsed = form ? engine.FPDFFormObj_GetObject(form, 0) : 0;
    const handle = parsed ? engine.FPDFTextObj_GetFont(parsed) : 0;
    // The engine keeps a parsed font only while an object uses it: one that is never
    // placed holds it for as long as the document is open.
    const holder = handle ? engine.FPDFPageObj_CreateTextObj(document.handle, handle, 1) : 0;
    if (!holder) return 0;
    document.registerOwnedFont({
      id: sharedId(name),
      handle,
      family: name,
      dispose: () => engine.FPDFPageObj_Destroy(holder),
    });
    return handle;
  } catch {
    return 0;
  } finally {
    if (form) engine.FPDFPageObj_Destroy(form);
    if (xobject) engine.FPDF_CloseXObject(xobject);
    if (carrier) engine.FPDF_CloseDocument(carrier);
    document.memory.free(ptr);
  }
}
