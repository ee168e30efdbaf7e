import { describe, expect, it } from 'vitest';

import { i18next } from '../../i18n/i18n';
import { fileSummary, methodBadge, pageLine } from './reportTexts';

const t = i18next.t.bind(i18next);
const page = (change: Partial<Parameters<typeof pageLine>[1]>) => ({
  pageNumber: 1,
  apply: true,
  correction: 90,
  currentRotation: 0,
  method: 'text',
  confidence: 87.5,
  ...change,
});

describe('detection report texts', () => {
  it('sums up a file', () => {
    const report = {
      totalPages: 2,
      pagesToRotate: 1,
      pages: [
        page({}),
        page({ pageNumber: 2, apply: false, correction: 0, method: 'osd', note: 'belowThreshold' }),
      ],
    };
    expect(fileSummary(t, report)).toBe('1 of 2 pages rotated, 1 left as they are');
  });

  it.each<[string, Parameters<typeof pageLine>[1], string]>([
    ['a turned text page', page({}), 'Page 1 · 90° CW · Confidence 87.5%'],
    [
      'an OCR page below the threshold',
      page({
        pageNumber: 2,
        apply: false,
        correction: 0,
        method: 'osd',
        confidence: 1.234,
        note: 'belowThreshold',
      }),
      'Page 2 · No change · Confidence 1.23 · Below threshold',
    ],
    [
      'a note the report does not know',
      page({ pageNumber: 3, apply: false, method: 'none', confidence: 0, note: 'somethingNew' }),
      'Page 3 · No change · Confidence 0.00 · somethingNew',
    ],
    [
      'an inferred page',
      page({ method: 'inferred', correction: 180, note: 'inferredFromDocument' }),
      'Page 1 · 180° CW · Confidence 87.50 · Same as the other pages',
    ],
  ])('%s', (_name, line, text) => {
    expect(pageLine(t, line)).toBe(text);
  });

  it.each<[string, string]>([
    ['text', 'Text'],
    ['osd', 'OCR'],
    ['inferred', 'Matched'],
    ['none', 'Skipped'],
  ])('method %s shows as %s', (method, badge) => {
    expect(methodBadge(t, method)).toBe(badge);
  });
});
