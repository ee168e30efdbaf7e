// Small form PDFs made with pdf-lib at test time, one per case.
import { PDFDict, PDFDocument, PDFName, PDFString, type PDFPage } from 'pdf-lib';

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

/**
 * Adds a signature field with one widget to the page and the form. With `drawing`, its
 * normal appearance runs those operators in a box of the widget's size.
 */
export function addSignatureField(
  document: PDFDocument,
  page: PDFPage,
  name: string,
  [left, bottom, right, top]: [number, number, number, number],
  drawing?: string,
): void {
  const context = document.context;
  const widget = context.obj({
    Type: 'Annot',
    Subtype: 'Widget',
    FT: 'Sig',
    T: PDFString.of(name),
    Rect: [left, bottom, right, top],
    P: page.ref,
    F: 4,
  });
  if (drawing !== undefined) {
    const box = [0, 0, right - left, top - bottom];
    const stream = context.stream(drawing, { Type: 'XObject', Subtype: 'Form', BBox: box });
    widget.set(PDFName.of('AP'), context.obj({ N: context.register(stream) }));
  }
  const ref = context.register(widget);
  page.node.set(PDFName.of('Annots'), context.obj([...(page.node.Annots()?.asArray() ?? []), ref]));
  document.getForm().acroForm.addField(ref);
}
