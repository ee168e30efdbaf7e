import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { EditorDocument } from '../model/editorDocument';
import { populate } from '../model/populate';
import type { GroupingMode } from '../model/types';
import type { PlanContext } from '../plans/planContext';
import { UnicodeFallbackFont } from '../writer/fallbackFonts';
import { TextWriter } from '../writer/textWriter';

/** A document's first page read for editing, with a writer that needs no server: how command tests start. */
export function openForEdit(engine: PdfiumEngine, bytes: Uint8Array, mode: GroupingMode = 'line') {
  const document = EditorDocument.open(engine, bytes);
  const page = document.page(0);
  populate(document, page, mode);
  const writer = new TextWriter(document, {
    strategy: () => 'helvetica',
    unicodeFont: new UnicodeFallbackFont(async () => null),
  });
  const context: PlanContext = { writer };
  return { document, page, context, writer };
}
