// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { typeChips } from './DetectionResults';
import { detectedFileName, detectionThreshold, readDetectionSummary } from './operation';

describe('auto form detection', () => {
  it.each([
    { parameters: { sensitivity: 'low' as const }, threshold: 0.45 },
    { parameters: { sensitivity: 'balanced' as const }, threshold: null },
    { parameters: { sensitivity: 'high' as const }, threshold: 0.18 },
    { parameters: { sensitivity: 'high' as const, confidence: 0.3 }, threshold: 0.3 },
    { parameters: { sensitivity: 'balanced' as const, confidence: 0 }, threshold: 0 },
    { parameters: { sensitivity: 'low' as const, confidence: Number.NaN }, threshold: 0.45 },
  ])('sends $threshold for $parameters', ({ parameters, threshold }) => {
    expect(detectionThreshold(parameters)).toBe(threshold);
  });

  it.each([
    ['report.PDF', 'report_form.pdf'],
    ['scan.pdf', 'scan_form.pdf'],
    ['notes.pdf.pdf', 'notes.pdf_form.pdf'],
    ['archive.tar', 'archive.tar_form.pdf'],
    ['.pdf', 'document_form.pdf'],
    ['', 'document_form.pdf'],
  ])('names the output of %s %s', (input, output) => {
    expect(detectedFileName(input)).toBe(output);
  });

  it.each([
    { header: null, summary: null },
    { header: '{not json', summary: null },
    { header: '{"byType":{"text":1}}', summary: null },
    { header: '{"total":"3"}', summary: null },
    { header: '{"total":0}', summary: { total: 0, byType: {}, pagesWithFields: 0 } },
    {
      header: '{"total":5,"byType":{"checkbox":1,"text":3,"__proto__":1},"pagesWithFields":2}',
      summary: { total: 5, byType: { checkbox: 1, text: 3, ['__proto__']: 1 }, pagesWithFields: 2 },
    },
  ])('reads the summary header $header', ({ header, summary }) => {
    const read = readDetectionSummary(header);
    if (summary === null) expect(read).toBeNull();
    else {
      expect(read).toMatchObject({ total: summary.total, pagesWithFields: summary.pagesWithFields });
      expect(new Map(Object.entries(read!.byType))).toEqual(new Map(Object.entries(summary.byType)));
    }
  });

  it('orders the type chips by count, largest first', () => {
    expect(
      typeChips({ total: 6, byType: { signature: 1, text: 3, checkbox: 2 }, pagesWithFields: 1 }),
    ).toEqual([
      ['text', 3],
      ['checkbox', 2],
      ['signature', 1],
    ]);
  });
});
