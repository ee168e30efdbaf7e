// @vitest-environment node
import { PDFArray, PDFDict, PDFDocument, PDFName, PDFString, type PDFRef } from 'pdf-lib';
import { describe, expect, it, vi } from 'vitest';

import { AutoOpenedFiles } from './autoOpenedFiles';
import { formatSize, isPreviewable, memberIcon, memberMimeType } from './memberKinds';
import { parsePdfDate, readPortfolio } from './readPortfolio';

const encoder = new TextEncoder();
vi.mock('../../engines/pdfium/pdfiumWasm', () => import('../../testing/installedPdfium'));

/** Files whose catalog the table leads to need no other reading of it. */
const noFallback = () => Promise.reject(new Error('the catalog should have been read by the table'));

async function portfolioPdf(collection = true, count = 3): Promise<Uint8Array> {
  const document = await PDFDocument.create();
  document.addPage([100, 100]);
  await document.attach(encoder.encode('a,b\n1,2\n'), 'table.csv', {
    mimeType: 'text/csv',
    description: 'Numbers',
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

describe('reading a portfolio', () => {
  it('lists three members sorted by name with their details and bytes', async () => {
    const portfolio = await readPortfolio(await portfolioPdf(), noFallback);
    expect(portfolio.isPortfolio).toBe(true);
    expect(portfolio.complete).toBe(true);
    expect(portfolio.members.map((member) => [member.name, member.mimeType, member.size])).toEqual([
      ['alpha.bin', 'application/x-thing', 5],
      ['Page.html', 'text/html', 9],
      ['table.csv', 'text/csv', 8],
    ]);
    const table = portfolio.members[2]!;
    expect(table.description).toBe('Numbers');
    expect(new TextDecoder().decode((await portfolio.bytesOf(table))!)).toBe('a,b\n1,2\n');
  });

  // The fallback parses the whole file: only a file whose sections cannot be followed needs it.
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
    expect((await readPortfolio(bytes, fallback)).isPortfolio).toBe(collection);
    expect(fallback).toHaveBeenCalledTimes(damaged ? 1 : 0);
  });

  it("stops at a /Kids cycle and at the engine's depth limit", async () => {
    const portfolio = await readPortfolio(await hostileTreePdf(), noFallback);
    expect(portfolio.members.map((member) => member.name)).toEqual(['top.txt', 'cycle.txt']);
  });

  it.each([
    [3, 3, 3, true],
    [4, 3, 3, false],
    [2, 3, 2, true],
  ])('of %i files with a limit of %i lists %i, complete %s', async (count, limit, listed, complete) => {
    const document = await PDFDocument.load(await portfolioPdf(false, 3));
    const names = document.catalog.lookup(PDFName.of('Names'), PDFDict);
    const tree = names.lookup(PDFName.of('EmbeddedFiles'), PDFDict);
    const entries = tree.lookup(PDFName.of('Names'), PDFArray);
    // Three entries as made; a fourth without a file of its own, or the last dropped.
    if (count > 3) {
      entries.push(PDFString.of('zz.txt'));
      entries.push(document.context.register(document.context.obj({ Type: 'Filespec', F: 'zz.txt' })));
    }
    while (entries.size() > count * 2) entries.remove(entries.size() - 1);
    const portfolio = await readPortfolio(
      await document.save({ useObjectStreams: false }),
      noFallback,
      limit,
    );
    expect([portfolio.members.length, portfolio.complete]).toEqual([listed, complete]);
  });

  it('names a member by its last name segment, as a download would', async () => {
    const document = await PDFDocument.create();
    document.addPage([100, 100]);
    await document.attach(encoder.encode('x'), '../../outside/evil.txt', { mimeType: 'text/plain' });
    const portfolio = await readPortfolio(await document.save({ useObjectStreams: false }), noFallback);
    expect(portfolio.members.map((member) => member.name)).toEqual(['evil.txt']);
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
    const portfolio = await readPortfolio(await document.save({ useObjectStreams: false }), noFallback);
    expect(portfolio.members.map((member) => member.name)).toEqual(['ghost.txt']);
    expect(await portfolio.bytesOf(portfolio.members[0]!)).toBeNull();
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
