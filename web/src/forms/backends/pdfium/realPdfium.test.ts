// @vitest-environment node
// The browser back end against the real PDFium WebAssembly module, read from the
// installed package (never a network address).
import { readFile } from 'node:fs/promises';
import { resolve } from 'node:path';

import { PDFDocument, PDFHexString, PDFName, PDFNumber, PDFString, type PDFDict } from 'pdf-lib';
import { describe, expect, it, vi } from 'vitest';

import type { FormFieldRecord } from '../../types';
import { bytesMentionAcroForm, hasAcroForm } from './acroFormCheck';
import { extractFormFields, fillFormBytes } from './browserBackend';
import { readSignatures } from './readSignatures';
import { newDocument, save, setOnState } from './testing/formFixtures';

const WASM_PATH = resolve('node_modules/@embedpdf/pdfium/dist/pdfium.wasm');

vi.mock('../../../engines/pdfium/pdfiumWasm', () => ({
  PDFIUM_WASM_URL: resolve('node_modules/@embedpdf/pdfium/dist/pdfium.wasm'),
  getCompiledPdfiumModule: async () => WebAssembly.compile(await readFile(WASM_PATH)),
}));

const pdfiumOpens = vi.hoisted(() => ({ count: 0 }));
vi.mock('../../../engines/pdfium/pdfiumDocuments', async (original) => {
  const actual = await original<typeof import('../../../engines/pdfium/pdfiumDocuments')>();
  return {
    ...actual,
    openPdfiumDocument: (...args: Parameters<typeof actual.openPdfiumDocument>) => {
      pdfiumOpens.count += 1;
      return actual.openPdfiumDocument(...args);
    },
  };
});

function byName(fields: FormFieldRecord[]): Map<string, FormFieldRecord> {
  return new Map(fields.map((field) => [field.name, field]));
}

async function everyKindForm(): Promise<Uint8Array> {
  const { document, page } = await newDocument();
  const form = document.getForm();
  form.createTextField('person.name').addToPage(page, { x: 20, y: 700, width: 200, height: 20 });
  form.createCheckBox('agreeOn').addToPage(page, { x: 20, y: 660, width: 14, height: 14 });
  setOnState(document, 'agreeOn', 'On');
  form.createCheckBox('agreeYes').addToPage(page, { x: 60, y: 660, width: 14, height: 14 });
  const radio = form.createRadioGroup('colour');
  radio.addOptionToPage('red', page, { x: 20, y: 620, width: 14, height: 14 });
  radio.addOptionToPage('blue', page, { x: 60, y: 620, width: 14, height: 14 });
  radio.select('blue');
  const combo = form.createDropdown('city');
  combo.addOptions(['Oslo', 'Bergen']);
  combo.enableEditing();
  combo.addToPage(page, { x: 20, y: 580, width: 150, height: 20 });
  const multi = form.createOptionList('letters');
  multi.addOptions(['x', 'y, z', 'w']);
  multi.enableMultiselect();
  multi.addToPage(page, { x: 20, y: 480, width: 150, height: 80 });
  const single = form.createOptionList('size');
  single.addOptions(['S', 'M', 'L']);
  single.addToPage(page, { x: 200, y: 480, width: 150, height: 80 });
  return save(document);
}

describe('browser back end with real PDFium', () => {
  it('marks the widgets the file hides, so the viewer puts no control over them', async () => {
    const { document, page } = await newDocument();
    const form = document.getForm();
    form.createTextField('shown').addToPage(page, { x: 20, y: 700, width: 200, height: 20 });
    for (const [name, flags] of [
      ['hidden', 2],
      ['not on screen', 32],
    ] as const) {
      form.createButton(name).addToPage(name, page, { x: 20, y: 300, width: 300, height: 300 });
      form.getButton(name).acroField.getWidgets()[0]!.dict.set(PDFName.of('F'), PDFNumber.of(flags));
    }
    const fields = byName(await extractFormFields(await save(document)));
    expect([...fields].map(([name, field]) => [name, field.widgets[0]!.hidden ?? false])).toEqual([
      ['shown', false],
      ['hidden', true],
      ['not on screen', true],
    ]);
  });

  it('reads every kind of field and fills them, the values surviving a re-read', async () => {
    const bytes = await everyKindForm();
    const before = byName(await extractFormFields(bytes));
    expect(before.get('colour')).toMatchObject({ type: 'radio', value: '1' });
    expect(before.get('agreeOn')!.widgets[0]!.exportValue).toBe('On');
    expect(before.get('letters')).toMatchObject({
      type: 'listbox',
      multiSelect: true,
      options: ['x', 'y, z', 'w'],
    });
    expect(before.get('size')).toMatchObject({ type: 'listbox', multiSelect: false });

    const values = new Map([
      ['person.name', 'Ada Lovelace'],
      ['agreeOn', 'On'],
      ['agreeYes', 'anything'],
      ['colour', '0'],
      ['city', 'Trondheim'],
      ['letters', 'x,y, z'],
      ['size', 'M'],
    ]);
    const filled = await fillFormBytes(bytes, values, false);
    expect(filled.unwritten).toEqual([]);
    const after = byName(await extractFormFields(filled.bytes));
    expect(Object.fromEntries([...after].map(([name, field]) => [name, field.value]))).toEqual({
      'person.name': 'Ada Lovelace',
      agreeOn: 'On',
      agreeYes: 'Yes',
      colour: '0',
      city: 'Trondheim',
      letters: 'x,y, z',
      size: 'M',
    });

    const loaded = (await PDFDocument.load(filled.bytes)).getForm();
    expect(loaded.getOptionList('letters').getSelected()).toEqual(['x', 'y, z']);
    expect(loaded.getRadioGroup('colour').getSelected()).toBe('red');

    const flattened = await fillFormBytes(bytes, values, true);
    expect(await extractFormFields(flattened.bytes)).toEqual([]);
  });

  it('unticks a check box and deselects what a multi-select value no longer names', async () => {
    const bytes = await everyKindForm();
    const first = await fillFormBytes(
      bytes,
      new Map([
        ['agreeOn', 'On'],
        ['letters', 'x,w'],
      ]),
      false,
    );
    const second = await fillFormBytes(
      first.bytes,
      new Map([
        ['agreeOn', 'Off'],
        ['letters', 'y, z'],
      ]),
      false,
    );
    const after = byName(await extractFormFields(second.bytes));
    expect(after.get('agreeOn')!.value).toBe('Off');
    expect(after.get('letters')!.value).toBe('y, z');
  });

  it('names the fields it could not write and saves the rest', async () => {
    const { document, page } = await newDocument();
    const form = document.getForm();
    const short = form.createTextField('short');
    short.setMaxLength(3);
    short.addToPage(page, { x: 20, y: 700, width: 100, height: 20 });
    form.createTextField('free').addToPage(page, { x: 20, y: 620, width: 100, height: 20 });
    const fixed = form.createDropdown('fixed');
    fixed.addOptions(['a', 'b']);
    fixed.addToPage(page, { x: 20, y: 580, width: 100, height: 20 });
    const result = await fillFormBytes(
      await save(document),
      new Map([
        ['short', 'toolong'],
        ['locked', 'x'],
        ['free', 'kept'],
        ['fixed', 'not an option'],
      ]),
      false,
    );
    expect(result.unwritten.sort()).toEqual(['fixed', 'short']);
    expect(byName(await extractFormFields(result.bytes)).get('free')!.value).toBe('kept');
  });

  it('measures widgets from the top-left corner of an offset crop box', async () => {
    const { document, page } = await newDocument();
    page.setCropBox(50, 100, 400, 500);
    document
      .getForm()
      .createTextField('boxed')
      .addToPage(page, { x: 60, y: 150, width: 100, height: 20, borderWidth: 0 });
    const [field] = await extractFormFields(await save(document));
    const widget = field!.widgets[0]!;
    expect([widget.x, widget.y, widget.width, widget.height].map((n) => Math.round(n))).toEqual([
      10, 430, 100, 20,
    ]);
  });

  it('reads push-button captions and every action kind, from literal and hex strings', async () => {
    const { document, page } = await newDocument();
    const form = document.getForm();
    const actions: Record<string, Record<string, unknown>> = {
      named: { S: PDFName.of('Named'), N: PDFName.of('Print') },
      script: { S: PDFName.of('JavaScript'), JS: PDFHexString.fromText('app.alert("hi")') },
      submitSpec: {
        S: PDFName.of('SubmitForm'),
        F: document.context.obj({ FS: PDFName.of('URL'), F: PDFString.of('https://example.test/a') }),
        Flags: 4,
      },
      submitText: { S: PDFName.of('SubmitForm'), F: PDFHexString.fromText('https://example.test/b') },
      link: { S: PDFName.of('URI'), URI: PDFString.of('https://example.test/c') },
      reset: { S: PDFName.of('ResetForm') },
    };
    Object.entries(actions).forEach(([name, action], index) => {
      const button = form.createButton(name);
      button.addToPage(`Go ${name}`, page, { x: 20, y: 700 - index * 40, width: 100, height: 30 });
      const widget: PDFDict = button.acroField.getWidgets()[0]!.dict;
      widget.set(PDFName.of('A'), document.context.obj(action as never));
    });
    const fields = byName(await extractFormFields(await save(document)));
    expect(fields.get('named')).toMatchObject({
      type: 'button',
      buttonLabel: 'Go named',
      buttonAction: { type: 'named', namedAction: 'Print' },
    });
    expect(fields.get('script')!.buttonAction).toEqual({ type: 'javascript', javascript: 'app.alert("hi")' });
    expect(fields.get('submitSpec')!.buttonAction).toEqual({
      type: 'submitForm',
      url: 'https://example.test/a',
      submitFlags: 4,
    });
    expect(fields.get('submitText')!.buttonAction).toEqual({
      type: 'submitForm',
      url: 'https://example.test/b',
      submitFlags: 0,
    });
    expect(fields.get('link')!.buttonAction).toEqual({ type: 'uri', url: 'https://example.test/c' });
    expect(fields.get('reset')!.buttonAction).toEqual({ type: 'resetForm' });
  });

  it('gives display texts of export/display option pairs', async () => {
    const { document, page } = await newDocument();
    const combo = document.getForm().createDropdown('country');
    combo.addOptions(['no', 'se']);
    combo.addToPage(page, { x: 20, y: 700, width: 100, height: 20 });
    combo.acroField.dict.set(
      PDFName.of('Opt'),
      document.context.obj([
        [PDFString.of('no'), PDFString.of('Norway')],
        [PDFString.of('se'), PDFString.of('Sweden')],
      ]),
    );
    const [field] = await extractFormFields(await save(document));
    expect(field).toMatchObject({ options: ['no', 'se'], displayOptions: ['Norway', 'Sweden'] });
  });
  it("reads option texts and captions by the widgets' object numbers, never parsing the whole file", async () => {
    const { document, page } = await newDocument();
    const form = document.getForm();
    const combo = form.createDropdown('city');
    combo.addOptions(['Oslo', 'Bergen']);
    combo.addToPage(page, { x: 20, y: 700, width: 150, height: 20 });
    form.createButton('send').addToPage('Send', page, { x: 20, y: 600, width: 100, height: 30 });
    const bytes = await document.save({ useObjectStreams: true });
    const load = vi.spyOn(PDFDocument, 'load');
    try {
      const fields = byName(await extractFormFields(bytes));
      expect(fields.get('city')).toMatchObject({
        options: ['Oslo', 'Bergen'],
        displayOptions: ['Oslo', 'Bergen'],
      });
      expect(fields.get('send')).toMatchObject({ buttonLabel: 'Send' });
      expect(load).not.toHaveBeenCalled();
    } finally {
      load.mockRestore();
    }
  });
});

describe('form presence check', () => {
  it.each([
    { text: '<< /AcroForm 5 0 R >>', found: true },
    { text: '/AcroForm<<', found: true },
    { text: 'trailer /AcroForm', found: true },
    { text: '<< /AcroFormX 5 0 R >>', found: false },
    { text: '/Acro Form', found: false },
  ])('"$text" → $found', ({ text, found }) => {
    expect(bytesMentionAcroForm(new TextEncoder().encode(text))).toBe(found);
  });

  it('finds a form whose name is hidden in an object stream, and never opens PDFium without a form', async () => {
    const { document, page } = await newDocument();
    document.getForm().createTextField('hidden').addToPage(page, { x: 20, y: 700, width: 100, height: 20 });
    const compressed = await save(document, true);
    expect(bytesMentionAcroForm(compressed)).toBe(false);
    expect(await hasAcroForm(compressed)).toBe(true);

    const plain = await newDocument();
    plain.document.catalog.set(PDFName.of('AcroFormX'), plain.document.context.obj({}));
    const formless = await save(plain.document);
    const opensBefore = pdfiumOpens.count;
    expect(await extractFormFields(formless)).toEqual([]);
    expect(pdfiumOpens.count).toBe(opensBefore);
  });
});

describe('signatures', () => {
  it("reads each signature value's reason and time, and none from an unsigned file", async () => {
    const { document, page } = await newDocument();
    const context = document.context;
    const value = context.obj({
      Type: 'Sig',
      Filter: 'Adobe.PPKLite',
      SubFilter: 'adbe.pkcs7.detached',
      Reason: PDFString.of('Approved'),
      M: PDFString.of('D:20240305123000Z'),
      Contents: PDFHexString.of('00'),
      ByteRange: [0, 0, 0, 0],
    });
    const widget = context.register(
      context.obj({
        Type: 'Annot',
        Subtype: 'Widget',
        FT: 'Sig',
        T: PDFString.of('approval'),
        Rect: [20, 20, 220, 80],
        P: page.ref,
        V: context.register(value),
      }),
    );
    page.node.set(PDFName.of('Annots'), context.obj([widget]));
    document.catalog.set(PDFName.of('AcroForm'), context.obj({ Fields: [widget], SigFlags: 3 }));
    expect(await readSignatures(await save(document))).toEqual([
      { reason: 'Approved', time: 'D:20240305123000Z' },
    ]);
    expect(await readSignatures(await save((await newDocument()).document))).toEqual([]);
  });

  it('counts no signature for a signature field nobody has signed', async () => {
    const { document, page } = await newDocument();
    const context = document.context;
    const widget = context.register(
      context.obj({
        Type: 'Annot',
        Subtype: 'Widget',
        FT: 'Sig',
        T: PDFString.of('witness'),
        Rect: [20, 20, 220, 80],
        P: page.ref,
      }),
    );
    page.node.set(PDFName.of('Annots'), context.obj([widget]));
    document.catalog.set(PDFName.of('AcroForm'), context.obj({ Fields: [widget] }));
    expect(await readSignatures(await save(document))).toEqual([]);
  });
});
