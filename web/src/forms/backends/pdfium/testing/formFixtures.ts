// Small form PDFs made with pdf-lib at test time, one per case.
import { PDFDict, PDFDocument, PDFName, type PDFPage } from 'pdf-lib';

export async function newDocument(): Promise<{ document: PDFDocument; page: PDFPage }> {
  const document = await PDFDocument.create();
  const page = document.addPage([600, 800]);
  return { document, page };
}

/** Renames a check box's "on" appearance state, giving it that export value. */
export function setOnState(document: PDFDocument, fieldName: string, onState: string): void {
  const field = document.getForm().getCheckBox(fieldName);
  for (const widget of field.acroField.getWidgets()) {
    for (const key of ['N', 'D']) {
      const ap = widget.dict.lookup(PDFName.of('AP'), PDFDict);
      const states = ap.lookupMaybe(PDFName.of(key), PDFDict);
      const on = states?.get(PDFName.of('Yes'));
      if (!states || !on) continue;
      states.delete(PDFName.of('Yes'));
      states.set(PDFName.of(onState), on);
    }
  }
}

export async function save(document: PDFDocument, useObjectStreams = false): Promise<Uint8Array> {
  return document.save({ useObjectStreams });
}
