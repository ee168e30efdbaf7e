// @vitest-environment node
import JSZip from 'jszip';
import { describe, expect, it } from 'vitest';

import { formEntries, pdfFile } from '../shared/formEntries';
import {
  defaultScannerImageSplitParameters,
  readScannerNumber,
  scannerImageSplitOperationConfig,
  scanReplyFiles,
} from './operation';

const PNG_HEAD = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

describe('detect & split scanned photos', () => {
  it('sends the five numbers', () => {
    const form = scannerImageSplitOperationConfig.buildFormData(
      defaultScannerImageSplitParameters,
      pdfFile('scan.pdf'),
    );
    expect(formEntries(form)).toEqual([
      ['angleThreshold', '10'],
      ['tolerance', '30'],
      ['minArea', '10000'],
      ['minContourArea', '500'],
      ['borderSize', '1'],
      ['fileInput', 'file:scan.pdf'],
    ]);
  });

  it.each<[string, string, string]>([
    ['scan.pdf', 'scan.png', 'last extension replaced'],
    ['album.2024.pdf', 'album.2024.png', 'only the last extension'],
    ['', 'document.png', 'no input name'],
  ])('a bare PNG reply for "%s" is kept as "%s" (%s)', async (inputName, outputName) => {
    const files = await scanReplyFiles(new Blob([PNG_HEAD], { type: 'image/png' }), [pdfFile(inputName)]);
    expect(files.map((file) => [file.name, file.type])).toEqual([[outputName, 'image/png']]);
  });

  it('unpacks a ZIP reply into its images', async () => {
    const zip = new JSZip();
    zip.file('scan_1.png', PNG_HEAD);
    zip.file('scan_2.png', PNG_HEAD);
    const body = new Blob([await zip.generateAsync({ type: 'arraybuffer' })], { type: 'application/zip' });
    const files = await scanReplyFiles(body, [pdfFile('scan.pdf')]);
    expect(files.map((file) => file.name)).toEqual(['scan_1.png', 'scan_2.png']);
  });

  it.each<[keyof typeof defaultScannerImageSplitParameters, string, number]>([
    ['minArea', '2500', 2500],
    ['minArea', 'lots', 10000],
    ['tolerance', '', 30],
  ])('%s typed as "%s" reads %d', (key, typed, value) => {
    expect(readScannerNumber(key, typed)).toBe(value);
  });
});
