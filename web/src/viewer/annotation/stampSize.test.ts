// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { stampDisplaySize, stampPageSize } from './stampSize';

describe('stamp size', () => {
  it.each([
    [
      'a wide image shrinks to 260 on its longer side',
      { width: 2000, height: 500 },
      { width: 260, height: 65 },
    ],
    ['a tall image likewise', { width: 300, height: 1200 }, { width: 65, height: 260 }],
    ['a small image is never enlarged', { width: 100, height: 50 }, { width: 100, height: 50 }],
    ['a tiny image keeps 24 per side', { width: 10, height: 10 }, { width: 24, height: 24 }],
    ['a thin strip keeps 24 on its short side', { width: 2600, height: 20 }, { width: 260, height: 24 }],
    ['an unknown size', null, { width: 180, height: 120 }],
    ['a zero size', { width: 0, height: 40 }, { width: 180, height: 120 }],
  ])('%s', (_, natural, expected) => {
    expect(stampDisplaySize(natural)).toEqual(expected);
  });

  it('turns the display size into page units at the current zoom', () => {
    expect(stampPageSize({ width: 260, height: 65 }, 2)).toEqual({ width: 130, height: 32.5 });
    expect(stampPageSize({ width: 24, height: 24 }, 0)).toEqual({ width: 24, height: 24 });
  });
});
