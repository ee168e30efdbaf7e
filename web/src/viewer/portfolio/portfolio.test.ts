// @vitest-environment node
import { PDFArray, PDFDict, PDFDocument, PDFName, PDFString, type PDFRef } from 'pdf-lib';
import { describe, expect, it, vi } from 'vitest';

import type { ViewerEngine } from '../engine/pageGlyphs';
import { nodeNative, openInEngine } from '../engine/testing/nodeEngine';
import { AutoOpenedFiles } from './autoOpenedFiles';
import { parsePdfDate } from './embeddedFiles';
import { formatSize, isPreviewable, memberIcon, memberMimeType } from './memberKinds';
import { hasCollection, portfolioOf, type PortfolioSource } from './readPortfolio';

const encoder = new TextEncoder();
vi.mock('../../engines/pdfium/pdfiumWasm', () => import('../../testing/installedPdfium'));
// The page's own engine opens a file through this: the list is to be read without it.
const pageOpens = vi.hoisted(() => ({ count: 0 }));
vi.mock('../../engines', async (importOriginal) => {
  const actual = await importOriginal<typeof import('../../engines')>();
  return {
    ...actual,
    withPdfiumDocument: ((...args: Parameters<typeof actual.withPdfiumDocument>) => {
      pageOpens.count += 1;
      return actual.withPdfiumDocument(...args);
    }) as typeof actual.withPdfiumDocument,
  };
});

/** Files whose catalog the table leads to need no other reading of it. */
const noFallback = () => Promise.reject(new Error('the catalog should have been read by the table'));

async function portfolioPdf(collection = true, count = 3): Promise<Uint8Array> {
  const document = await PDFDocument.create();
  document.addPage([100, 100]);
  await document.attach(encoder.encode('a,b\n1,2\n'), 'table.csv', {
    mimeType: 'text/csv',
    description: 'Numbers',
    creationDate: new Date('2024-03-05T12:30:00Z'),
  });
  await document.attach(encoder.encode('<p>hi</p>'), 'Page.html', { mimeType: 'text/html' });
  await document.attach(encoder.encode('plain'), 'alpha.bin', { mimeType: 'application/x-thing' });
  for (let index = 3; index < count; index += 1)
    await document.attach(encoder.encode(`${index}`), `more-${index}.txt`, { mimeType: 'text/plain' });
  if (collection)
    document.catalog.set(PDFName.of('Collection'), document.context.obj({ Type: 'Collection' }));
  return document.save({ useObjectStreams: false });
}

/** A name tree whose /Kids point back at the root, and one nested 70 levels deep. */
async function hostileTreePdf(): Promise<Uint8Array> {
  const document = await PDFDocument.create();
  document.addPage([100, 100]);
  const context = document.context;
  const stream = context.flateStream(encoder.encode('x'), { Type: 'EmbeddedFile' });
  const spec = (name: string) =>
    context.register(
      context.obj({ Type: 'Filespec', F: PDFString.of(name), EF: { F: context.register(stream) } }),
    );
  const leaf = (name: string) => context.register(context.obj({ Names: [PDFString.of(name), spec(name)] }));
  const rootRef = context.nextRef();
  const cyclic = context.obj({ Kids: [leaf('cycle.txt'), rootRef] });
  let deepRef: PDFRef = leaf('too-deep.txt');
  for (let level = 0; level < 70; level++) deepRef = context.register(context.obj({ Kids: [deepRef] }));
  const root = context.obj({ Kids: [leaf('top.txt'), context.register(cyclic), deepRef] });
  context.assign(rootRef, root);
  document.catalog.set(PDFName.of('Names'), context.obj({ EmbeddedFiles: rootRef }));
  return document.save({ useObjectStreams: false });
}

let shown = 0;

/** The file as the viewer shows it, open in the viewer's engine; `engine` reads its list in that engine's place. */
async function shownDocument(
  bytes: Uint8Array,
  engine?: PortfolioSource['engine'],
): Promise<PortfolioSource> {
  const opened = await openInEngine(bytes);
  return {
    key: `shown-${(shown += 1)}`,
    sourceBytes: bytes.slice().buffer,
    pdfjs: noFallback,
    engine: engine ?? opened.engine,
    engineDocument: opened.doc,
  };
}

const closeShown = (document: PortfolioSource) =>
  (document.engine as ViewerEngine).closeDocument(document.engineDocument).toPromise();

describe("reading a portfolio's list in the viewer's engine, from the document it has open", () => {
  it('lists three members sorted by name with their details, and reads their bytes on demand there', async () => {
    const document = await shownDocument(await portfolioPdf());
    const opensBefore = pageOpens.count;
    const portfolio = await portfolioOf(document);
    // The file is not opened a second time, in the page's engine, for the list.
    expect(pageOpens.count).toBe(opensBefore);
    expect(portfolio.isPortfolio).toBe(true);
    expect(portfolio.complete).toBe(true);
    expect(
      portfolio.members.map((member) => [member.index, member.name, member.mimeType, member.size]),
    ).toEqual([
      [2, 'alpha.bin', 'application/x-thing', 5],
      [1, 'Page.html', 'text/html', 9],
      [0, 'table.csv', 'text/csv', 8],
    ]);
    const table = portfolio.members[2]!;
    expect([table.description, table.creationDate?.toISOString()]).toEqual([
      'Numbers',
      '2024-03-05T12:30:00.000Z',
    ]);
    expect(new TextDecoder().decode((await portfolio.bytesOf(table))!)).toBe('a,b\n1,2\n');
    expect(pageOpens.count).toBe(opensBefore);
    await closeShown(document);
  });

  it("is read in the page's engine when the viewer's engine cannot read it", async () => {
    const shutDown = () => Promise.reject(new Error('The engine has shut down'));
    const unable = { readEmbeddedFiles: shutDown, readEmbeddedFile: shutDown };
    const document = await shownDocument(await portfolioPdf(false), unable);
    const opensBefore = pageOpens.count;
    const portfolio = await portfolioOf(document);
    expect(pageOpens.count).toBeGreaterThan(opensBefore);
    expect([portfolio.isPortfolio, portfolio.members.map((member) => member.name)]).toEqual([
      false,
      ['table.csv', 'Page.html', 'alpha.bin'],
    ]);
    expect(new TextDecoder().decode((await portfolio.bytesOf(portfolio.members[2]!))!)).toBe('plain');
  });

  it('names a member by its last name segment, as a download would', async () => {
    const document = await PDFDocument.create();
    document.addPage([100, 100]);
    await document.attach(encoder.encode('x'), '../../outside/evil.txt', { mimeType: 'text/plain' });
    const shownFile = await shownDocument(await document.save({ useObjectStreams: false }));
    const portfolio = await portfolioOf(shownFile);
    expect(portfolio.members.map((member) => member.name)).toEqual(['evil.txt']);
    await closeShown(shownFile);
  });

  it('does not fail on a member without a stream', async () => {
    const document = await PDFDocument.load(await portfolioPdf());
    const names = document.catalog.lookup(PDFName.of('Names'), PDFDict);
    names.set(
      PDFName.of('EmbeddedFiles'),
      document.context.obj({
        Names: [
          PDFString.of('ghost.txt'),
          document.context.obj({ Type: 'Filespec', F: PDFString.of('ghost.txt') }),
        ],
      }),
    );
    const shownFile = await shownDocument(await document.save({ useObjectStreams: false }));
    const portfolio = await portfolioOf(shownFile);
    expect(portfolio.members.map((member) => member.name)).toEqual(['ghost.txt']);
    expect(await portfolio.bytesOf(portfolio.members[0]!)).toBeNull();
    await closeShown(shownFile);
  });
});

describe("the viewer's engine reading the embedded files list", () => {
  it("stops at a /Kids cycle and at the engine's depth limit", async () => {
    const native = await nodeNative();
    const { engine, doc } = await openInEngine(await hostileTreePdf());
    const read = await native.readEmbeddedFiles(doc, () => Promise.resolve());
    expect([read.members.map((member) => member.name), read.complete]).toEqual([
      ['top.txt', 'cycle.txt'],
      true,
    ]);
    await engine.closeDocument(doc).toPromise();
  });

  it.each([
    [3, 3, 3, true, 0],
    [4, 3, 3, false, 0],
    [2, 3, 2, true, 0],
    [250, 2_000, 250, true, 2],
    [250, 120, 120, false, 1],
  ])(
    'of %i files with a limit of %i lists %i, complete %s, pausing %i times',
    async (count, limit, listed, complete, pauses) => {
      const document = await PDFDocument.load(await portfolioPdf(false, Math.max(count, 3)));
      const names = document.catalog.lookup(PDFName.of('Names'), PDFDict);
      const tree = names.lookup(PDFName.of('EmbeddedFiles'), PDFDict);
      const entries = tree.lookup(PDFName.of('Names'), PDFArray);
      // As made; a last entry without a file of its own, or the last dropped.
      if (count === 4) {
        entries.push(PDFString.of('zz.txt'));
        entries.push(document.context.register(document.context.obj({ Type: 'Filespec', F: 'zz.txt' })));
      }
      while (entries.size() > count * 2) entries.remove(entries.size() - 1);
      const native = await nodeNative();
      const { engine, doc } = await openInEngine(await document.save({ useObjectStreams: false }));
      let paused = 0;
      const read = await native.readEmbeddedFiles(doc, async () => void (paused += 1), limit);
      expect([read.members.length, read.complete, paused]).toEqual([listed, complete, pauses]);
      expect(read.members.map((member) => member.index)).toEqual([...read.members.keys()]);
      await engine.closeDocument(doc).toPromise();
    },
  );

  it('fails when the document is closed between two pieces', async () => {
    const native = await nodeNative();
    const { engine, doc } = await openInEngine(await portfolioPdf(false, 150));
    const closing = () =>
      engine
        .closeDocument(doc)
        .toPromise()
        .then(() => undefined);
    await expect(native.readEmbeddedFiles(doc, closing)).rejects.toThrow(/is not open/);
  });
});

// The table's reading parses nothing: only a file whose sections cannot be followed needs the fallback.
describe('telling a portfolio from its catalog', () => {
  it.each([
    ['a table-listed catalog with /Collection', true, false, false],
    ['a table-listed catalog without it', false, false, false],
    ['a catalog in an object stream with /Collection', true, true, false],
    ['a catalog in an object stream without it', false, true, false],
    ['a file whose last section cannot be found, as the fallback reads it', true, false, true],
  ])('tells %s', async (_, collection, objectStreams, damaged) => {
    const document = await PDFDocument.load(await portfolioPdf(collection));
    let bytes = await document.save({ useObjectStreams: objectStreams });
    if (damaged)
      bytes = new TextEncoder().encode(
        new TextDecoder('latin1').decode(bytes).replace(/startxref\s+\d+/, 'startxref\n9'),
      );
    const fallback = vi.fn(() => Promise.resolve(collection));
    expect(await hasCollection(bytes, fallback)).toBe(collection);
    expect(fallback).toHaveBeenCalledTimes(damaged ? 1 : 0);
  });
});

describe('member details', () => {
  it.each([
    ['D:2024', '2024-01-01T00:00:00.000Z'],
    ['D:20240305123000Z', '2024-03-05T12:30:00.000Z'],
    ["D:20240305123000+02'00'", '2024-03-05T12:30:00.000Z'],
    ['2024-03-05', null],
  ])('creation date %s reads as %s', (value, expected) => {
    expect(parsePdfDate(value)?.toISOString() ?? null).toBe(expected);
  });

  it.each([
    [0, '0 B'],
    [1023, '1023 B'],
    [1024, '1.0 KB'],
    [1536, '1.5 KB'],
    [5 * 1024 * 1024, '5.0 MB'],
    [3 * 1024 ** 3, '3.0 GB'],
  ])('%i bytes show as %s', (bytes, expected) => {
    expect(formatSize(bytes)).toBe(expected);
  });

  it.each([
    ['report.PDF', null, 'application/pdf', 'pdf', true],
    ['photo.tiff', null, 'image/tiff', 'image', true],
    ['data.tsv', null, 'text/tab-separated-values', 'spreadsheet', true],
    ['data.json', null, 'application/json', 'data', true],
    ['notes.md', null, 'text/markdown', 'text', true],
    ['bundle.zip', 'application/zip', 'application/zip', 'archive', false],
    ['blob', 'application/pdf', 'application/pdf', 'pdf', true],
    ['blob', null, 'application/octet-stream', 'other', false],
    [
      'sheet.xlsx',
      null,
      'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
      'spreadsheet',
      false,
    ],
    ['odd.constructor', 'text/plain', 'text/plain', 'text', false],
  ])('%s (%s) is %s, icon %s, previewable %s', (name, stored, mime, icon, previewable) => {
    expect(memberMimeType(name, stored)).toBe(mime);
    expect(memberIcon(name, mime)).toBe(icon);
    expect(isPreviewable(name, stored)).toBe(previewable);
  });
});

describe('opening a portfolio list by itself', () => {
  type Step = ['claim', string, boolean] | ['workspace', string[]];
  it.each<[string, Step[]]>([
    [
      'once per file, a second portfolio still once',
      [
        ['claim', 'a', true],
        ['claim', 'a', false],
        ['claim', 'b', true],
        ['claim', 'b', false],
        ['claim', 'a', false],
      ],
    ],
    [
      'again for a file that left the workspace and came back',
      [
        ['claim', 'a', true],
        ['claim', 'b', true],
        ['workspace', ['b']],
        ['claim', 'b', false],
        ['claim', 'a', true],
      ],
    ],
    [
      'not again while the file stays in the workspace',
      [
        ['claim', 'a', true],
        ['workspace', ['a', 'c']],
        ['workspace', ['c', 'a']],
        ['claim', 'a', false],
      ],
    ],
  ])('%s', (_, steps) => {
    const opened = new AutoOpenedFiles();
    for (const step of steps) {
      if (step[0] === 'workspace') opened.keepOnly(step[1]);
      else expect([step[1], opened.claim(step[1])]).toEqual([step[1], step[2]]);
    }
  });
});
