// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { formEntries } from '../../server/testReplies';
import { compressNotice, countUnreduced } from './compressNotice';
import { compressOperationConfig } from './operation';
import {
  defaultCompressParameters,
  levelForThreshold,
  thresholdForLevel,
  validateCompressParameters,
  type CompressParameters,
} from './parameters';

const pdf = new File(['%PDF'], 'a.pdf');
const params = (change: Partial<CompressParameters>) => ({ ...defaultCompressParameters, ...change });
const fieldsOf = (form: FormData) => formEntries(form).filter(([name]) => name !== 'fileInput');

describe('compress request', () => {
  it.each<[string, Partial<CompressParameters>, Array<[string, string]>]>([
    [
      'by quality',
      {},
      [
        ['optimizeLevel', '5'],
        ['grayscale', 'false'],
        ['lineArt', 'false'],
        ['linearize', 'false'],
      ],
    ],
    [
      'by size 2.5 MB',
      { compressionMethod: 'filesize', fileSizeValue: '2.5' },
      [
        ['optimizeLevel', '5'],
        ['grayscale', 'false'],
        ['lineArt', 'false'],
        ['linearize', 'false'],
        ['expectedOutputSize', '2.5MB'],
      ],
    ],
    [
      'a size left over from the size method is not sent by quality',
      { compressionMethod: 'quality', fileSizeValue: '700', fileSizeUnit: 'KB' },
      [
        ['optimizeLevel', '5'],
        ['grayscale', 'false'],
        ['lineArt', 'false'],
        ['linearize', 'false'],
      ],
    ],
    [
      'line art with its threshold and edge level',
      { lineArt: true, lineArtThreshold: 65, lineArtEdgeLevel: 2 },
      [
        ['optimizeLevel', '5'],
        ['grayscale', 'false'],
        ['lineArt', 'true'],
        ['linearize', 'false'],
        ['lineArtThreshold', '65'],
        ['lineArtEdgeLevel', '2'],
      ],
    ],
  ])('%s', (_, change, expected) => {
    expect(fieldsOf(compressOperationConfig.buildFormData(params(change), pdf))).toEqual(expected);
  });

  it.each<[string, Partial<CompressParameters>, boolean]>([
    ['level 1', { compressionLevel: 1 }, true],
    ['level 0', { compressionLevel: 0 }, false],
    ['level 10', { compressionLevel: 10 }, false],
    ['by size without a value', { compressionMethod: 'filesize', fileSizeValue: ' ' }, false],
    ['by size with a value', { compressionMethod: 'filesize', fileSizeValue: '10' }, true],
  ])('validity: %s', (_, change, valid) => {
    expect(validateCompressParameters(params(change))).toBe(valid);
  });

  it('maps line-art levels to thresholds and thresholds to the nearest level', () => {
    expect([1, 2, 3, 4, 5].map(thresholdForLevel)).toEqual([20, 35, 50, 65, 80]);
    expect([0, 27, 28, 50, 72, 73, 100].map(levelForThreshold)).toEqual([1, 1, 2, 3, 4, 5, 5]);
  });
});

describe('compress notice', () => {
  const sizes = new Map([
    ['a', 100],
    ['b', 200],
  ]);

  it('counts outputs no smaller than their inputs', () => {
    expect(
      countUnreduced(sizes, [
        { size: 100, parentId: 'a' },
        { size: 150, parentId: 'b' },
        { size: 999, parentId: null },
      ]),
    ).toBe(1);
  });

  it.each<[string, Partial<CompressParameters>, number, number, string | null]>([
    ['every file reduced', {}, 0, 2, null],
    [
      'one file at a middling level',
      {},
      1,
      1,
      'Compression at this level made no improvement to this file. Try a higher compression level.',
    ],
    [
      'one file at level 9',
      { compressionLevel: 9 },
      1,
      1,
      "Compression ran successfully, but this file can't be compressed any further.",
    ],
    [
      'several files by size',
      { compressionMethod: 'filesize' },
      2,
      3,
      "Compression ran successfully, but 2 of 3 files can't be compressed any further.",
    ],
    [
      'several files at a middling level',
      {},
      1,
      2,
      'Compression at this level made no improvement to 1 of 2 files. Try a higher compression level.',
    ],
  ])('%s', (_, change, unreduced, total, text) => {
    expect(compressNotice(params(change), unreduced, total)).toBe(text);
  });
});
