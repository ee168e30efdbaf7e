// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { formEntries, pdfFile } from '../shared/formEntries';
import {
  alignedCounts,
  defaultOverlayPdfsParameters,
  overlayPdfsOperationConfig,
  readCount,
  validateOverlayPdfsParameters,
  type OverlayPdfsParameters,
} from './operation';

const overlays = [pdfFile('o1.pdf'), pdfFile('o2.pdf')];
const overlay = (change: Partial<OverlayPdfsParameters>): OverlayPdfsParameters => ({
  ...defaultOverlayPdfsParameters,
  overlayFiles: overlays,
  ...change,
});

describe('overlay request', () => {
  it.each<[string, Partial<OverlayPdfsParameters>, Array<[string, string]>]>([
    [
      'sequential: no counts',
      { counts: [3, 4] },
      [
        ['overlayMode', 'SequentialOverlay'],
        ['overlayPosition', '0'],
      ],
    ],
    [
      'fixed repeat: one count part per file',
      { overlayMode: 'FixedRepeatOverlay', overlayPosition: 1, counts: [2, 3] },
      [
        ['overlayMode', 'FixedRepeatOverlay'],
        ['overlayPosition', '1'],
        ['counts', '2'],
        ['counts', '3'],
      ],
    ],
  ])('%s', (_name, change, fields) => {
    expect(
      formEntries(overlayPdfsOperationConfig.buildFormData(overlay(change), pdfFile('base.pdf'))),
    ).toEqual([
      ['fileInput', 'file:base.pdf'],
      ['overlayFiles', 'file:o1.pdf'],
      ['overlayFiles', 'file:o2.pdf'],
      ...fields,
    ]);
  });
});

describe('overlay validity and counts', () => {
  it.each<[string, Partial<OverlayPdfsParameters>, boolean]>([
    ['no overlay file', { overlayFiles: [] }, false],
    ['sequential with files', {}, true],
    ['fixed repeat [2, 0]', { overlayMode: 'FixedRepeatOverlay', counts: [2, 0] }, false],
    ['fixed repeat [2, Infinity]', { overlayMode: 'FixedRepeatOverlay', counts: [2, Infinity] }, false],
    ['fixed repeat missing a count', { overlayMode: 'FixedRepeatOverlay', counts: [2] }, false],
    ['fixed repeat [2, 1]', { overlayMode: 'FixedRepeatOverlay', counts: [2, 1] }, true],
  ])('%s', (_name, change, valid) => {
    expect(validateOverlayPdfsParameters(overlay(change))).toBe(valid);
  });

  it.each<[string, Parameters<typeof alignedCounts>, number[]]>([
    ['switching to fixed repeat keeps counts above 0, else 1', ['FixedRepeatOverlay', 3, [4, 0]], [4, 1, 1]],
    ['removing a file drops its count', ['FixedRepeatOverlay', 1, [4, 2]], [4]],
    ['other modes clear the counts', ['InterleavedOverlay', 2, [4, 2]], []],
  ])('%s', (_name, args, expected) => {
    expect(alignedCounts(...args)).toEqual(expected);
  });

  it.each<[string, number]>([
    ['3', 3],
    ['2.7', 2],
    ['x', 1],
  ])('count "%s" reads as %d', (typed, count) => {
    expect(readCount(typed)).toBe(count);
  });
});
