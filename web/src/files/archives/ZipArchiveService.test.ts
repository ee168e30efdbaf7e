import JSZip from 'jszip';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { readBlobBytes } from '../../lib/readBlob';
import { formatByteSize } from './formatByteSize';
import { getMimeTypeFromExtension } from '../../lib/mimeTypes';
import { sanitizeFilename } from './sanitizeFilename';
import { ZipArchiveService } from './ZipArchiveService';

async function zipOf(entries: Record<string, string | Uint8Array>, name = 'archive.zip'): Promise<File> {
  const zip = new JSZip();
  for (const [path, content] of Object.entries(entries)) zip.file(path, content);
  const bytes = await zip.generateAsync({ type: 'uint8array', compression: 'DEFLATE' });
  return new File([bytes as BlobPart], name, { type: 'application/zip' });
}

function numbered(count: number): Record<string, string> {
  return Object.fromEntries(
    Array.from({ length: count }, (_, index) => [`page-${index + 1}.pdf`, `%PDF ${index}`]),
  );
}

const preferences = { autoUnzip: true, autoUnzipFileLimit: 100 };

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

describe('ZIP detection', () => {
  const service = new ZipArchiveService();
  const bytes = (...values: number[]) => new Blob([new Uint8Array(values)]);
  it.each<[string, Blob, string | undefined, boolean]>([
    ['PK 3', bytes(0x50, 0x4b, 3, 4), undefined, true],
    ['PK 5', bytes(0x50, 0x4b, 5, 6), 'application/pdf', true],
    ['PK 7', bytes(0x50, 0x4b, 7, 8), undefined, true],
    ['%PDF with a zip type', new Blob(['%PDF-1.7']), 'application/zip', false],
    ['other bytes with a zip type', new Blob(['hello']), 'application/x-zip-compressed', true],
    [
      'other bytes, the reply type decides',
      new Blob(['hello'], { type: 'application/zip' }),
      undefined,
      true,
    ],
    ['other bytes without a zip type', new Blob(['hello']), 'text/plain', false],
  ])('isZipResponse: %s', async (_name, reply, type, expected) => {
    expect(await service.isZipResponse(reply, type)).toBe(expected);
  });

  it('falls back to the content type when the bytes cannot be read', async () => {
    const unreadable = { slice: () => ({}) as Blob, type: '' } as unknown as Blob;
    expect(await service.isZipResponse(unreadable, 'application/ZIP')).toBe(true);
    expect(await service.isZipResponse(unreadable, 'application/pdf')).toBe(false);
  });

  it.each([
    [{ name: 'a.ZIP', type: '' }, true],
    [{ name: 'a.bin', type: 'application/octet-stream' }, true],
    [{ name: 'a.bin', type: 'application/x-zip' }, true],
    [{ name: 'a.pdf', type: 'application/pdf' }, false],
  ])('isZipFileStub(%j) → %s', (stub, expected) => {
    expect(service.isZipFileStub(stub)).toBe(expected);
  });
});

describe('sanitizeFilename', () => {
  it.each([
    ['docs/My File?.pdf', 'My_File_.pdf'],
    ['a<b>c:d"e|f?g*h.pdf', 'a_b_c_d_e_f_g_h.pdf'],
    ['  spaced   out  .pdf', 'spaced_out_.pdf'],
    ['C:\\dir\\name.pdf', 'name.pdf'],
    ['__a__b__', 'a_b'],
  ])('%j → %j', (name, expected) => {
    expect(sanitizeFilename(name)).toBe(expected);
  });
});

describe('getMimeTypeFromExtension', () => {
  it.each([
    ['a.PNG', 'image/png'],
    ['a.jpeg', 'image/jpeg'],
    ['a.tif', 'image/tiff'],
    ['a.svg', 'image/svg+xml'],
    ['report.docx', 'application/vnd.openxmlformats-officedocument.wordprocessingml.document'],
    ['sheet.xlsx', 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet'],
    ['a.rar', 'application/x-rar-compressed'],
    ['dir.v2/README', 'application/octet-stream'],
    ['a.unknown', 'application/octet-stream'],
    ['notes.CSV', 'text/csv'],
    ['a.constructor', 'application/octet-stream'],
  ])('%s → %s', (name, type) => {
    expect(getMimeTypeFromExtension(name)).toBe(type);
  });
});

describe('extraction', () => {
  it.each([
    [20, false, 20],
    [21, true, 21],
  ])('%i entries: asked %s', async (count, asks, extracted) => {
    const confirm = vi.fn(async () => true);
    const files = await new ZipArchiveService().extractWithPreferences(await zipOf(numbered(count)), {
      ...preferences,
      confirmLargeExtraction: confirm,
    });
    expect(confirm).toHaveBeenCalledTimes(asks ? 1 : 0);
    expect(files).toHaveLength(extracted);
  });

  it('keeps the archive whole when the user declines', async () => {
    const archive = await zipOf(numbered(21));
    const files = await new ZipArchiveService().extractWithPreferences(archive, {
      ...preferences,
      confirmLargeExtraction: async () => false,
    });
    expect(files).toEqual([archive]);
  });

  it('never extracts an archive holding a web page, whatever the preferences', async () => {
    const archive = await zipOf({ 'index.html': '<p>hi</p>', 'a.pdf': '%PDF' });
    const service = new ZipArchiveService();
    expect(await service.extractWithPreferences(archive, { ...preferences, skipAutoUnzip: true })).toEqual([
      archive,
    ]);
  });

  it('names a bare reply "result.zip" and respects the preferences', async () => {
    const zip = await zipOf(numbered(3));
    const reply = new Blob([await readBlobBytes(zip)]);
    const [kept] = await new ZipArchiveService().extractWithPreferences(reply, {
      autoUnzip: false,
      autoUnzipFileLimit: 5,
    });
    expect([kept!.name, kept!.type]).toEqual(['result.zip', 'application/zip']);
    const overLimit = await new ZipArchiveService().extractWithPreferences(zip, {
      autoUnzip: true,
      autoUnzipFileLimit: 2,
    });
    expect(overLimit).toEqual([zip]);
  });

  it('keeps full entry paths, types by extension, and reports progress', async () => {
    const progress: number[] = [];
    const result = await new ZipArchiveService().extractAllFiles(
      await zipOf({ 'docs/My File?.pdf': '%PDF', 'img/a.png': 'png', 'empty-dir/': '' }),
      (event) => progress.push(event.progress),
    );
    expect(result.extractedFiles.map((file) => [file.name, file.type])).toEqual([
      ['docs/My File?.pdf', 'application/pdf'],
      ['img/a.png', 'image/png'],
    ]);
    expect(result).toMatchObject({ success: true, totalFiles: 2, extractedCount: 2, errors: [] });
    expect(progress).toEqual([0, 50, 100]);
  });

  it('reports a bad entry and extracts the rest', async () => {
    const zip = await zipOf({
      'good.pdf': '%PDF good',
      'bad.pdf': '%PDF '.repeat(50),
      'also.pdf': '%PDF also',
    });
    const bytes = new Uint8Array(await readBlobBytes(zip));
    // Turn the first byte of bad.pdf's deflate data into a block of the reserved type.
    for (let at = 0; at < bytes.length - 30; at++) {
      if (bytes[at] !== 0x50 || bytes[at + 1] !== 0x4b || bytes[at + 2] !== 3 || bytes[at + 3] !== 4)
        continue;
      const nameLength = bytes[at + 26]! | (bytes[at + 27]! << 8);
      const extraLength = bytes[at + 28]! | (bytes[at + 29]! << 8);
      if (new TextDecoder().decode(bytes.subarray(at + 30, at + 30 + nameLength)) !== 'bad.pdf') continue;
      bytes[at + 30 + nameLength + extraLength] = 0xff;
    }
    const result = await new ZipArchiveService().extractAllFiles(new File([bytes], 'a.zip'));
    expect(result.extractedFiles.map((file) => file.name)).toEqual(['good.pdf', 'also.pdf']);
    expect(result.errors).toHaveLength(1);
    expect(result.errors[0]).toMatch(/^Failed to extract "bad\.pdf": /);
    expect(result.success).toBe(true);
  });

  it('stops past the unpacked-size cap and keeps the archive whole', async () => {
    const archive = await zipOf({ 'a.pdf': 'x'.repeat(800), 'b.pdf': 'y'.repeat(800) });
    const service = new ZipArchiveService(1000);
    const result = await service.extractAllFiles(archive);
    expect(result).toMatchObject({
      success: false,
      extractedFiles: [],
      extractedCount: 0,
      errors: ['Failed to process ZIP file: the archive unpacks to more than 1000 bytes'],
    });
    expect(await service.extractWithPreferences(archive, preferences)).toEqual([archive]);
    expect((await new ZipArchiveService(2048).extractAllFiles(archive)).extractedCount).toBe(2);
  });

  it.each([
    [1024 ** 3, '1 GiB'],
    [512 * 1024, '512 KiB'],
    [1000, '1000 bytes'],
  ])('names a cap of %i as %s', (bytes, text) => {
    expect(formatByteSize(bytes)).toBe(text);
  });
});

describe('createZipFromFiles', () => {
  it('numbers repeated names without letter case, skipping numbers already taken', async () => {
    const files = ['scan.pdf', 'SCAN.pdf', 'scan (2).pdf', 'scan.pdf', 'notes'].map(
      (name, index) => new File([`content ${index}`], name),
    );
    const archive = await new ZipArchiveService().createZipFromFiles(files, 'merge_results.zip');
    expect([archive.name, archive.type]).toEqual(['merge_results.zip', 'application/zip']);
    const zip = await JSZip.loadAsync(await readBlobBytes(archive));
    const names = Object.keys(zip.files);
    expect(names).toEqual(['scan.pdf', 'SCAN (3).pdf', 'scan (2).pdf', 'scan (4).pdf', 'notes']);
    expect(await zip.file('scan (4).pdf')!.async('string')).toBe('content 3');
  });
});
