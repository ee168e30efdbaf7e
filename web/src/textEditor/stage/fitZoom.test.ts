// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { fitScale, FIT_PADDING_COMPACT_PX, FIT_PADDING_WIDE_PX, firstPageWidth } from './fitZoom';

describe('fitting the page to the stage', () => {
  it.each([
    // A Letter page on a 1,000 px stage: (1000 - 64) / 612 = 1.529…
    { stage: 1000, page: 612, padding: FIT_PADDING_WIDE_PX, scale: 1.53 },
    { stage: 390, page: 612, padding: FIT_PADDING_COMPACT_PX, scale: 0.61 },
    // Clamped to the editor's zoom range either way.
    { stage: 100, page: 14_400, padding: FIT_PADDING_WIDE_PX, scale: 0.25 },
    { stage: 3000, page: 100, padding: FIT_PADDING_WIDE_PX, scale: 4 },
    { stage: 0, page: 612, padding: FIT_PADDING_WIDE_PX, scale: null },
    { stage: 1000, page: 0, padding: FIT_PADDING_WIDE_PX, scale: null },
  ])('$page pt on a $stage px stage fits at $scale', ({ stage, page, padding, scale }) => {
    expect(fitScale(stage, page, padding)).toBe(scale);
  });

  it('goes by the first page, whichever summary comes first', () => {
    expect(
      firstPageWidth([
        { pageIndex: 1, width: 300 },
        { pageIndex: 0, width: 612 },
      ]),
    ).toBe(612);
    expect(firstPageWidth([])).toBe(0);
  });
});
