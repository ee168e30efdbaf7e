// @vitest-environment node
import { PDFDocument, PDFHexString, PDFName, PDFString, type PDFDict } from 'pdf-lib';
import { describe, expect, it, vi } from 'vitest';

import { field } from '../../testing/fieldFixtures';
import type { FormFieldRecord } from '../../types';
import { addDetailsByNumber, addPdfLibDetails } from './pdfLibDetails';
import { newDocument } from './testing/formFixtures';

/** Choice lists and push buttons whose details sit in every place a file may put them. */
async function detailedForm(): Promise<PDFDocument> {
  const { document, page } = await newDocument();
  const { context } = document;
  const form = document.getForm();
  const country = form.createDropdown('country');
  country.addOptions(['no', 'se']);
  country.addToPage(page, { x: 20, y: 700, width: 100, height: 20 });
  country.acroField.dict.set(
    PDFName.of('Opt'),
    context.register(
      context.obj([
        [PDFString.of('no'), PDFString.of('Norway \\(N\\)')],
        [PDFString.of('se'), PDFHexString.fromText('Sverige \u00e5\u2713')],
      ]),
    ),
  );
  const letters = form.createOptionList('letters');
  letters.addOptions(['x', 'y, z']);
  letters.addToPage(page, { x: 20, y: 600, width: 100, height: 80 });
  const go = form.createButton('go');
  go.addToPage('G\u00e5', page, { x: 200, y: 700, width: 100, height: 30 });
  const script = context.register(
    context.obj({ S: PDFName.of('JavaScript'), JS: PDFHexString.fromText('app.alert("hi")') }),
  );
  go.acroField.getWidgets()[0]!.dict.set(PDFName.of('A'), script);
  // Two widgets, so the field is the widgets' parent; its action is the field's mouse-up one.
  const twice = form.createButton('group.twice');
  twice.addToPage('Once', page, { x: 200, y: 600, width: 100, height: 30 });
  twice.addToPage('Twice', page, { x: 200, y: 550, width: 100, height: 30 });
  twice.acroField.dict.set(
    PDFName.of('AA'),
    context.obj({ U: { S: PDFName.of('URI'), URI: PDFString.of('https://example.test/a') } }),
  );
  return document;
}

/** The records PDFium would give, and each field's first widget by its object number. */
function recordsOf(document: PDFDocument): { records: FormFieldRecord[]; objects: Map<string, number> } {
  const types: Record<string, FormFieldRecord['type']> = {
    PDFDropdown: 'combobox',
    PDFOptionList: 'listbox',
    PDFButton: 'button',
  };
  const records: FormFieldRecord[] = [];
  const objects = new Map<string, number>();
  for (const found of document.getForm().getFields()) {
    const name = found.getName();
    records.push(field(name, { type: types[found.constructor.name] ?? 'text' }));
    const widget: PDFDict = found.acroField.getWidgets()[0]!.dict;
    objects.set(name, document.context.getObjectRef(widget)!.objectNumber);
  }
  return { records, objects };
}

describe('field details read by object number', () => {
  it.each([
    ['a cross-reference table', false],
    ['object streams', true],
  ])('equal what a parse of the whole file gives, with %s', async (_name, useObjectStreams) => {
    const bytes = await (await detailedForm()).save({ useObjectStreams });
    const parsed = await PDFDocument.load(bytes);
    const { records, objects } = recordsOf(parsed);
    const byNumber = await addDetailsByNumber(bytes, records, objects);
    expect(byNumber).not.toBeNull();
    expect(byNumber).toEqual(await addPdfLibDetails(parsed, records));
    const fields = new Map(byNumber!.map((record) => [record.name, record]));
    expect(fields.get('country')).toMatchObject({
      options: ['no', 'se'],
      displayOptions: ['Norway (N)', 'Sverige \u00e5\u2713'],
    });
    expect(fields.get('go')).toMatchObject({
      buttonLabel: 'G\u00e5',
      buttonAction: { type: 'javascript', javascript: 'app.alert("hi")' },
    });
    expect(fields.get('group.twice')).toMatchObject({
      buttonLabel: 'Once',
      buttonAction: { type: 'uri', url: 'https://example.test/a' },
    });
  });

  it("gives the page's thread back between fields once a slice has run", async () => {
    const bytes = await (await detailedForm()).save({ useObjectStreams: true });
    const { records, objects } = recordsOf(await PDFDocument.load(bytes));
    // Every reading of the clock finds a slice's length gone by.
    let now = 0;
    vi.spyOn(performance, 'now').mockImplementation(() => (now += 25));
    let reading = true;
    let ranWhileReading = false;
    setTimeout(() => (ranWhileReading = reading), 0);
    expect(await addDetailsByNumber(bytes, records, objects)).not.toBeNull();
    reading = false;
    vi.restoreAllMocks();
    expect(ranWhileReading).toBe(true);
  });

  it('gives up, for the whole-file parse, when an object is not where the file says', async () => {
    const bytes = await (await detailedForm()).save({ useObjectStreams: false });
    const { records, objects } = recordsOf(await PDFDocument.load(bytes));
    const text = new TextDecoder('latin1').decode(bytes);
    const goAt = text.indexOf(`\n${objects.get('go')} 0 obj`) + 1;
    // The object's header overwritten: the table still points there.
    const damaged = bytes.slice();
    damaged.set(new TextEncoder().encode('xx'), goAt);
    expect(await addDetailsByNumber(damaged, records, objects)).toBeNull();
  });
});
