// @vitest-environment node
import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';

import { degrees, PDFArray, PDFDocument, PDFName, PDFNumber, PDFRef, PDFString, type PDFPage } from 'pdf-lib';
import { describe, expect, it } from 'vitest';

import { readFirstPage, type FirstPage, type FirstPageOptions } from '../../engines/pdfium/firstPage';
import { closePdfiumDocument, openPdfiumDocument } from '../../engines/pdfium/pdfiumDocuments';
import { isPasswordError, PdfiumOpenError } from '../../engines/pdfium/PdfiumOpenError';
import { loadTestEngine } from '../../textEditor/engine/testEngine';
import { AnnotationReader } from '../existing/annotationReader';
import { identify, type RawAnnotation } from '../existing/existingAnnotation';
import { nodeNative, openInEngine } from './testing/nodeEngine';
import type { ViewerOpenOptions } from './viewerNative';

/** Three pages of annotations of most kinds: replies, popups, a turned page, looks and links. */
async function annotatedPdf(): Promise<Uint8Array> {
  const pdf = await PDFDocument.create();
  const annotate = (page: PDFPage, annotations: Array<Record<string, unknown>>) => {
    const refs = annotations.map((annotation) =>
      pdf.context.register(pdf.context.obj({ Type: 'Annot', F: 4, ...annotation })),
    );
    page.node.set(PDFName.of('Annots'), pdf.context.obj(refs));
    return refs;
  };
  const first = pdf.addPage([612, 792]);
  const [note] = annotate(first, [
    {
      Subtype: 'Text',
      NM: 'note',
      Rect: [100, 700, 124, 724],
      Contents: PDFString.of('Look here'),
      T: 'Ann',
    },
    {
      Subtype: 'Highlight',
      NM: 'hl',
      Rect: [300, 300, 400, 320],
      C: [1, 1, 0],
      CA: 0.5,
      QuadPoints: [300, 320, 400, 320, 300, 300, 400, 300],
    },
    { Subtype: 'Popup', Rect: [200, 600, 300, 700] },
  ]);
  const reply = pdf.context.register(
    pdf.context.obj({
      Type: 'Annot',
      Subtype: 'Text',
      NM: 'reply',
      Rect: [130, 700, 154, 724],
      IRT: note,
      Contents: PDFString.of('Agreed'),
    }),
  );
  first.node.Annots()!.push(reply);
  pdf.addPage([612, 792]);
  const turned = pdf.addPage([612, 792]);
  turned.setRotation(degrees(90));
  annotate(turned, [
    { Subtype: 'Ink', NM: 'ink', Rect: [100, 400, 200, 500], InkList: [[110, 410, 150, 470]], C: [0, 0, 1] },
    {
      Subtype: 'Link',
      Rect: [72, 72, 200, 90],
      A: { S: 'URI', URI: PDFString.of('https://example.org/') },
    },
    {
      Subtype: 'FreeText',
      NM: 'box',
      Rect: [300, 500, 500, 560],
      DA: PDFString.of('/Helv 14 Tf 1 0 0 rg'),
      Contents: PDFString.of('Typed'),
      Q: 1,
    },
    {
      Subtype: 'Square',
      NM: 'square',
      Rect: [50, 50, 150, 150],
      C: [1, 0, 0],
      IC: [0, 1, 0],
      Border: [0, 0, 3],
      VQCustomData: PDFString.of('{"toolId":"square"}'),
    },
  ]);
  return pdf.save({ useObjectStreams: false });
}

/** What a reading of the file on its own gives, page by page as the page's engine reads it. */
async function readAlone(bytes: Uint8Array) {
  const engine = await loadTestEngine();
  const document = openPdfiumDocument(engine, bytes);
  const reader = new AnnotationReader(engine, document.handle);
  const raw: RawAnnotation[] = [];
  try {
    for (let pageIndex = 0; pageIndex < reader.pageCount; pageIndex++)
      raw.push(...reader.readPage(pageIndex));
  } finally {
    reader.dispose();
    closePdfiumDocument(document);
  }
  return identify(raw);
}

describe('the annotations of a document the viewer shows, read where it is open', () => {
  it.each([
    ['in one slice', undefined, false],
    ['a page at a time', 0, false],
    ['after a page of it was drawn', 0, true],
  ])('are those of the file read alone, %s', async (_, sliceMs, drawnFirst) => {
    const bytes = await annotatedPdf();
    const expected = await readAlone(bytes);
    const native = await nodeNative();
    const { engine, doc } = await openInEngine(bytes);
    try {
      // The viewer's page cache then holds the page while it is read again.
      if (drawnFirst) native.readPageGlyphs(doc, doc.pages[2]!);
      let pauses = 0;
      const read = await native.readExistingAnnotations(doc, async () => void (pauses += 1), sliceMs);
      expect(read).toEqual(expected);
      // Popups left out, the reply linked to its note, pages after an empty one read.
      expect(read.map((item) => [item.id, item.inReplyToId])).toEqual([
        ['note', null],
        ['hl', null],
        ['reply', 'note'],
        ['ink', null],
        [expect.stringMatching(/^obj-\d+$/), null],
        ['box', null],
        ['square', null],
      ]);
      // Between slices the worker answers the pictures asked for meanwhile.
      if (sliceMs === 0) expect(pauses).toBe(doc.pageCount - 1);
    } finally {
      await engine.closeDocument(doc).toPromise();
    }
  });

  it('fails when the document is closed between two slices', async () => {
    const native = await nodeNative();
    const { engine, doc } = await openInEngine(await annotatedPdf());
    const closing = () =>
      engine
        .closeDocument(doc)
        .toPromise()
        .then(() => undefined);
    await expect(native.readExistingAnnotations(doc, closing, 0)).rejects.toThrow(/is not open/);
  });
});

/** Pages of four sizes and turns, and (when asked) a stream of incompressible bytes making the file `padding` bytes longer. */
async function turnedPdf(padding = 0): Promise<Uint8Array> {
  const pdf = await PDFDocument.create();
  const pages: Array<[number, number, number]> = [
    [612, 792, 90],
    [300, 200, 0],
    [842, 595, 270],
    [400, 400, 180],
  ];
  for (const [width, height, turn] of pages) {
    const page = pdf.addPage([width, height]);
    page.setRotation(degrees(turn));
    page.drawRectangle({ x: 10, y: 10, width: 50, height: 80 });
  }
  if (padding > 0) {
    const noise = new Uint8Array(padding);
    for (let at = 0; at < padding; at += 65_536) crypto.getRandomValues(noise.subarray(at, at + 65_536));
    pdf.catalog.set(PDFName.of('VQPadding'), pdf.context.register(pdf.context.stream(noise)));
  }
  return pdf.save({ useObjectStreams: false });
}

/** What the page's own engine reads of the same bytes. */
async function readOnPage(bytes: Uint8Array, options: FirstPageOptions) {
  const engine = await loadTestEngine();
  const document = openPdfiumDocument(engine, bytes);
  try {
    return await readFirstPage(document, options, () => Promise.resolve());
  } finally {
    closePdfiumDocument(document);
  }
}

const digested = ({ renders, facts }: FirstPage) => ({
  facts,
  renders: renders.map((render) => ({
    ...render,
    pixels: createHash('sha256').update(render.pixels).digest('hex'),
  })),
});

const fromBytes = (bytes: Uint8Array) => (_blob: Blob, start: number, end: number) =>
  bytes.slice(start, end).buffer;

describe("the file model's page facts, read by the engine worker from the file itself", () => {
  it.each([
    ['every page, both turns', 0, { scale: 0.5, rotationFlags: [false, true], allPages: true }],
    ['page 1 only (a very large file)', 0, { scale: 0.25, rotationFlags: [true], allPages: false }],
    ['a file read in several pieces', 9 * 1024 * 1024, { scale: 0.5, rotationFlags: [true], allPages: true }],
  ])('are what the page reads: %s', async (_, padding, options: FirstPageOptions) => {
    const bytes = await turnedPdf(padding);
    const native = await nodeNative();
    const read = native.readFirstPage(new Blob([bytes.slice()]), options, fromBytes(bytes));
    // Pixels compared by digest: a deep comparison of every byte is slow beside the read itself.
    expect(digested(read)).toEqual(digested(await readOnPage(bytes, options)));
    const wanted = options.allPages ? 4 : 1;
    expect(read.facts).toEqual({
      pageCount: 4,
      rotations: [90, 0, 270, 180].slice(0, wanted),
      sizes: [
        { width: 792, height: 612 },
        { width: 300, height: 200 },
        { width: 595, height: 842 },
        { width: 400, height: 400 },
      ].slice(0, wanted),
    });
    // The file's copy goes with the document: reading it again grows nothing.
    const heap = () =>
      (native as unknown as { pdfiumModule: { pdfium: { HEAPU8: Uint8Array } } }).pdfiumModule.pdfium.HEAPU8
        .length;
    const size = heap();
    for (let round = 0; round < 3; round++)
      native.readFirstPage(new Blob([bytes.slice()]), options, fromBytes(bytes));
    expect(heap()).toBe(size);
    // Page 1 is turned a quarter: its picture as stored stands up, as shown lies down.
    expect(read.renders.map(({ width, height }) => width > height)).toEqual(
      options.rotationFlags.map((turned) => turned),
    );
  });

  it('are read from the open document of the same file shown, with no second copy, until it closes', async () => {
    const bytes = await turnedPdf(9 * 1024 * 1024);
    const options = { scale: 0.5, rotationFlags: [false, true], allPages: true };
    const native = await nodeNative();
    const { engine, doc } = await openInEngine(bytes);
    let piecesRead = 0;
    const counting = (_blob: Blob, start: number, end: number) => {
      piecesRead += 1;
      return bytes.slice(start, end).buffer;
    };
    const source = new Blob([bytes.slice()]);
    const wanted = digested(await readOnPage(bytes, options));
    expect(digested(native.readFirstPage(source, options, counting, doc.id))).toEqual(wanted);
    expect(piecesRead).toBe(0);
    await engine.closeDocument(doc).toPromise();
    // Closed by the time the read comes: the file itself is read.
    expect(digested(native.readFirstPage(source, options, counting, doc.id))).toEqual(wanted);
    expect(piecesRead).toBe(2);
  });

  it.each([
    [
      'a file that asks for a password',
      () => readFileSync(new URL('../../../../testing/fixtures/encrypted/secret.pdf', import.meta.url)),
      true,
    ],
    [
      'bytes that are no PDF',
      () => new TextEncoder().encode('%PDF-1.7 '.padEnd(4 * 1024 * 1024, 'x')),
      false,
    ],
  ])("fails with the engine's reason for %s and keeps no memory of it", async (_, make, password) => {
    const bytes = new Uint8Array(make());
    const native = await nodeNative();
    const { pdfiumModule } = native as unknown as { pdfiumModule: { pdfium: { HEAPU8: Uint8Array } } };
    const options = { scale: 0.5, rotationFlags: [true], allPages: true };
    const read = () => native.readFirstPage(new Blob([bytes.slice()]), options, fromBytes(bytes));
    const failure = (() => {
      try {
        read();
      } catch (error) {
        return error;
      }
    })();
    expect(failure).toBeInstanceOf(PdfiumOpenError);
    expect(isPasswordError(failure)).toBe(password);
    // The file's copy goes with the failed open: reading it again and again grows nothing.
    const size = pdfiumModule.pdfium.HEAPU8.length;
    for (let round = 0; round < 10; round++) expect(read).toThrow(PdfiumOpenError);
    expect(pdfiumModule.pdfium.HEAPU8.length).toBe(size);
  });
});

describe("the viewer's open, which reads only the first pages' facts", () => {
  it('answers what the full open reads, and the other pages afterwards', async () => {
    const bytes = await turnedPdf(0);
    const native = await nodeNative();
    const open = (id: string, options?: ViewerOpenOptions) =>
      native.openDocumentBuffer({ id, content: bytes.slice().buffer }, options).toPromise();
    const full = await open('facts-full');
    const partial = await open('facts-partial', { pagesAtOpen: 1 });
    expect({ ...partial, id: full.id, pages: [] }).toEqual({ ...full, pages: [] });
    expect(partial.pages).toEqual(full.pages.slice(0, 1));
    // Asked past the end, the read stops at the last page.
    expect([...partial.pages, ...native.readPageObjects(partial, 1, 10)]).toEqual(full.pages);
    for (const doc of [full, partial]) await native.closeDocument(doc).toPromise();
    expect(() => native.readPageObjects(partial, 1, 2)).toThrow(/not open/);
  });

  it.each([
    [
      'a page tree counting two pages more than it holds',
      (_kids: PDFArray, pages: { set(key: PDFName, value: PDFNumber): void }) =>
        pages.set(PDFName.of('Count'), PDFNumber.of(8)),
      8,
      [6, 7],
    ],
    ['a page naming an object the file lacks', (tree: PDFArray) => tree.set(4, PDFRef.of(9999)), 6, [4]],
  ])(
    'opens a file with %s, which the full open refuses, and leaves that page unread',
    async (_, damage, count, unread) => {
      const pdf = await PDFDocument.create();
      for (let index = 0; index < 6; index++) pdf.addPage([300 + index, 400]);
      const pages = pdf.catalog.Pages();
      damage(pages.Kids(), pages);
      const bytes = await pdf.save({ useObjectStreams: false });
      const native = await nodeNative();
      const open = (id: string, options?: ViewerOpenOptions) =>
        native.openDocumentBuffer({ id, content: bytes.slice().buffer }, options).toPromise();
      await expect(open('damaged-full')).rejects.toBeTruthy();
      const doc = await open('damaged-partial', { pagesAtOpen: 6 });
      expect(doc.pageCount).toBe(count);
      // The open stops at the first page it cannot read; the rest are read afterwards.
      const rest = native.readPageObjects(doc, doc.pages.length, count);
      const widths = [...doc.pages, ...rest].map((page) => page?.size.width ?? null);
      expect(widths).toEqual(
        Array.from({ length: count }, (_, index) => (unread.includes(index) ? null : 300 + index)),
      );
      await native.closeDocument(doc).toPromise();
    },
  );

  it.each([
    [
      'a file that asks for a password',
      () => readFileSync(new URL('../../../../testing/fixtures/encrypted/secret.pdf', import.meta.url)),
    ],
    ['bytes that are no PDF', () => new TextEncoder().encode('%PDF-1.7 '.padEnd(1024 * 1024, 'x'))],
  ])("fails %s with the full open's reason and keeps no memory of it", async (_, make) => {
    const bytes = new Uint8Array(make());
    const native = await nodeNative();
    const { pdfiumModule } = native as unknown as { pdfiumModule: { pdfium: { HEAPU8: Uint8Array } } };
    const reason = (options?: ViewerOpenOptions) =>
      native
        .openDocumentBuffer({ id: 'refused', content: bytes.slice().buffer }, options)
        .toPromise()
        .then(
          () => null,
          (error: { reason?: { code?: number } }) => error.reason?.code,
        );
    const code = await reason();
    expect(code).toBeGreaterThan(0);
    expect(await reason({ pagesAtOpen: 1 })).toBe(code);
    const size = pdfiumModule.pdfium.HEAPU8.length;
    for (let round = 0; round < 10; round++) expect(await reason({ pagesAtOpen: 1 })).toBe(code);
    expect(pdfiumModule.pdfium.HEAPU8.length).toBe(size);
  });
});
