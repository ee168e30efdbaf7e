// @vitest-environment node
import { describe, expect, it } from 'vitest';

import {
  cachedMeasure,
  DocumentTextBuilder,
  itemFont,
  tokenBox,
  type PageText,
  type TextItemLike,
} from './extraction';
import { PARAGRAPH_MARKER } from './markers';

// A page 200 × 100 at scale 1, PDF space flipped so y grows downwards.
const viewport = { width: 200, height: 100, transform: [1, 0, 0, -1, 0, 100] };
const item = (str: string, x: number, y: number, extra: Partial<TextItemLike> = {}): TextItemLike => ({
  str,
  transform: [10, 0, 0, 10, x, y],
  width: str.length * 10,
  height: 10,
  fontName: 'f1',
  ...extra,
});
const evenWidths = () => 1;

describe('tokenBox', () => {
  it('places a token by its share of the item along the baseline, padded', () => {
    const box = tokenBox(item('abcd', 20, 50), undefined, { from: 0.5, to: 1 }, viewport)!;
    // Token spans x 40..60 → 0.2..0.3 of the width, padded by 12 % of its width each side.
    expect(box.left).toBeCloseTo(0.2 - 0.012);
    expect(box.width).toBeCloseTo(0.1 * 1.24);
    expect(box.top).toBeGreaterThan(0.35);
    expect(box.top + box.height).toBeLessThan(0.55);
  });

  it('follows rotated text', () => {
    const rotated = item('ab', 100, 20, { transform: [0, 10, -10, 0, 100, 20] });
    const box = tokenBox(rotated, undefined, { from: 0, to: 1 }, viewport)!;
    // Along +y in PDF space: upwards on the page, so the box is taller than wide.
    expect(box.height).toBeGreaterThan(box.width);
    expect(box.top + box.height).toBeCloseTo(0.8 + 0.2 * 0.18, 1);
  });

  it.each([
    ['zero width', item('ab', 20, 50, { width: 0 })],
    ['zero transform', item('ab', 20, 50, { transform: [0, 0, 0, 0, 20, 50] })],
  ])('is null for %s', (_name, zero) => {
    expect(tokenBox(zero, undefined, { from: 0, to: 1 }, viewport)).toBeNull();
  });

  it('clamps to the page and widens tiny boxes', () => {
    const edge = tokenBox(item('ab', 195, 99, { width: 20 }), undefined, { from: 0, to: 1 }, viewport)!;
    expect(edge.left + edge.width).toBeLessThanOrEqual(1);
    expect(edge.top).toBeGreaterThanOrEqual(0);
    const tiny = tokenBox(
      item('.', 20, 50, { width: 0.01, height: 0.01 }),
      undefined,
      { from: 0, to: 1 },
      viewport,
    )!;
    expect(tiny.width).toBeGreaterThanOrEqual(0.004 - 1e-9);
    expect(tiny.height).toBeGreaterThanOrEqual(0.004 - 1e-9);
  });

  it('measures with the item size (at least 0.5) and family', () => {
    expect(itemFont(item('a', 0, 0), { fontFamily: 'serif' })).toBe('10px serif');
    expect(itemFont(item('a', 0, 0, { transform: [0.1, 0, 0, 0.1, 0, 0] }), undefined)).toBe(
      '0.5px sans-serif',
    );
  });

  it('caches widths per font and character', () => {
    let calls = 0;
    const measure = cachedMeasure(() => {
      calls += 1;
      return null;
    });
    measure('a', '10px serif');
    measure('a', '10px serif');
    measure('a', '12px serif');
    expect(calls).toBe(2);
  });
});

function build(pages: TextItemLike[][]) {
  const builder = new DocumentTextBuilder(evenWidths);
  pages.forEach((items, index) =>
    builder.addPage(index + 1, { items, styles: {}, viewport } satisfies PageText),
  );
  return builder.finish();
}

describe('DocumentTextBuilder', () => {
  it('breaks paragraphs at line ends, big vertical gaps and page ends', () => {
    const doc = build([
      [
        item('One two', 10, 90),
        item('three', 80, 90, { hasEOL: true }),
        item('Four', 10, 78),
        item('Far below', 10, 20),
      ],
      [item('Next page', 10, 90)],
    ]);
    expect(doc.paragraphs).toEqual([
      { page: 1, paragraph: 1, text: 'One two three' },
      { page: 1, paragraph: 2, text: 'Four' },
      { page: 1, paragraph: 3, text: 'Far below' },
      { page: 2, paragraph: 4, text: 'Next page' },
    ]);
    expect(doc.tokens.filter((token) => token === PARAGRAPH_MARKER)).toHaveLength(4);
    expect(doc.metadata[doc.tokens.indexOf('three')]).toMatchObject({ page: 1, paragraph: 1 });
    expect(doc.metadata[doc.tokens.indexOf('Next')]).toMatchObject({ page: 2, paragraph: 4 });
    expect(doc.pageSizes).toEqual([
      { width: 200, height: 100 },
      { width: 200, height: 100 },
    ]);
  });

  it('lets an item without text reset the gap check, and drops its tokens', () => {
    const doc = build([[item('Top', 10, 90), item('  ', 10, 60), item('Low', 10, 20)]]);
    expect(doc.paragraphs.map((p) => p.text)).toEqual(['Top Low']);
  });

  it('gives each token a box inside its item', () => {
    const doc = build([[item('ab cd', 0, 50, { width: 50 })]]);
    const first = doc.metadata[0]!.bbox!;
    const second = doc.metadata[1]!.bbox!;
    expect(first.left).toBeLessThan(second.left);
    expect(second.left + second.width).toBeLessThanOrEqual(0.3);
  });
});
