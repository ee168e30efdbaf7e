// A one-page form made in the test run: a text field, a check box, two script buttons (one
// allowed, one trying to reach the page's globals), a drawn signature field and an empty one.
import { PDFDocument, PDFName, PDFString, rgb } from 'pdf-lib';

import { addSignatureField } from '../src/forms/backends/pdfium/testing/formFixtures';

const ESCAPE_SCRIPT =
  '[]["constr"+"uctor"]["constr"+"uctor"]("return this")()["fet"+"ch"]("/api/v1/info/status")';

export async function formLayerPdf(): Promise<Uint8Array> {
  const document = await PDFDocument.create();
  const page = document.addPage([612, 792]);
  const form = document.getForm();
  form.createTextField('name').addToPage(page, { x: 72, y: 700, width: 200, height: 24 });
  form.createCheckBox('agree').addToPage(page, { x: 72, y: 660, width: 16, height: 16 });
  const scripted = (name: string, label: string, y: number, script: string) => {
    const button = form.createButton(name);
    button.addToPage(label, page, { x: 72, y, width: 120, height: 28, backgroundColor: rgb(0.2, 0.4, 0.9) });
    for (const widget of button.acroField.getWidgets())
      widget.dict.set(PDFName.of('A'), document.context.obj({ S: 'JavaScript', JS: PDFString.of(script) }));
  };
  scripted('greet', 'Greet', 600, 'app.alert("hello from the form")');
  scripted('escape', 'Escape', 560, ESCAPE_SCRIPT);
  addSignatureField(document, page, 'approved', [72, 400, 232, 440], '1 0 0 rg 0 0 160 40 re f');
  addSignatureField(document, page, 'witness', [300, 400, 460, 440]);
  return document.save();
}
