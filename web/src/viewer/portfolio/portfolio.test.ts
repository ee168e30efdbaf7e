// @vitest-environment node
import { PDFDict, PDFDocument, PDFName, PDFString, type PDFRef } from 'pdf-lib';
import { describe, expect, it } from 'vitest';

import { AutoOpenedFiles } from './autoOpenedFiles';
import { formatSize, isPreviewable, memberIcon, memberMimeType } from './memberKinds';
import { parsePdfDate, readPortfolio } from './readPortfolio';

const encoder = new TextEncoder();

async function portfolioPdf(collection = true): Promise<Uint8Array> {
  const document = await PDFDocument.create();
  document.addPage([100, 100]);
  await document.attach(encoder.encode('a,b\n1,2\n'), 'table.csv', {
    mimeType: 'text/csv',
    description: 'Numbers',
  });
  await document.attach(encoder.encode('<p>hi</p>'), 'Page.html', { mimeType: 'text/html' });
  await document.attach(encoder.encode('plain'), 'alpha.bin', { mimeType: 'application/x-thing' });
  if (collection)
    document.catalog.set(PDFName.of('Collection'), document.context.obj({ Type: 'Collection' }));
  return document.save();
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
  const rootRef = context.nextRef();
  const cyclic = context.obj({ Names: [PDFString.of('cycle.txt'), spec('cycle.txt')], Kids: [rootRef] });
  let deepRef: PDFRef = context.register(
    context.obj({ Names: [PDFString.of('too-deep.txt'), spec('too-deep.txt')] }),
  );
  for (let level = 0; level < 70; level++) deepRef = context.register(context.obj({ Kids: [deepRef] }));
  const root = context.obj({
    Kids: [context.register(cyclic), deepRef],
    Names: [PDFString.of('top.txt'), spec('top.txt')],
  });
  context.assign(rootRef, root);
  document.catalog.set(PDFName.of('Names'), context.obj({ EmbeddedFiles: rootRef }));
  return document.save();
}

describe('reading a portfolio', () => {
  it('lists three members sorted by name with their details and bytes', async () => {
    const portfolio = await readPortfolio(await portfolioPdf());
    expect(portfolio.isPortfolio).toBe(true);
    expect(portfolio.members.map((member) => [member.name, member.mimeType, member.size])).toEqual([
      ['alpha.bin', 'application/x-thing', 5],
      ['Page.html', 'text/html', 9],
      ['table.csv', 'text/csv', 8],
    ]);
    const table = portfolio.members[2]!;
    expect(table.description).toBe('Numbers');
    expect(new TextDecoder().decode(portfolio.bytesOf(table)!)).toBe('a,b\n1,2\n');
  });

  it('tells attachments apart from a portfolio by /Collection', async () => {
    expect((await readPortfolio(await portfolioPdf(false))).isPortfolio).toBe(false);
  });

  it('stops at a /Kids cycle and below 64 levels', async () => {
    const portfolio = await readPortfolio(await hostileTreePdf());
    expect(portfolio.members.map((member) => member.name)).toEqual(['cycle.txt', 'top.txt']);
  });

  it('does not fail on a member without a stream', async () => {
    const document = await PDFDocument.load(await portfolioPdf());
    const names = document.catalog.lookup(PDFName.of('Names'), PDFDict);
    names.set(
      PDFName.of('EmbeddedFiles'),
      document.context.obj({
        Names: [PDFString.of('ghost.txt'), document.context.obj({ Type: 'Filespec' })],
      }),
    );
    const portfolio = await readPortfolio(await document.save());
    expect(portfolio.members.map((member) => member.name)).toEqual(['ghost.txt']);
    expect(portfolio.bytesOf(portfolio.members[0]!)).toBeNull();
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
