// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { laneCount, renderScale, runPixelCompare, type PixelDocument, type PixelServices } from './pixelRun';
import { DIFF_COLOR, DIFF_COLOR_ALT, type PixelCompareRequest, type PixelWorkerReply } from './pixelTypes';

/** A document whose pages are white squares of the given sizes, with one black pixel on the marked pages. */
function fakeDocument(sizes: number[], inked: number[] = [], log: string[] = []): PixelDocument {
  return {
    pageCount: sizes.length,
    pageSize: async (n) => ({ width: sizes[n - 1]!, height: sizes[n - 1]! }),
    render: async (n, target) => {
      log.push(`render ${n}`);
      const pixels = new Uint8ClampedArray(target.width * target.height * 4).fill(255);
      if (inked.includes(n)) pixels.fill(0, 0, 3);
      return pixels;
    },
    destroy: async () => {
      log.push('destroy');
    },
  };
}

function payload(overrides: Partial<PixelCompareRequest['payload']> = {}): PixelCompareRequest['payload'] {
  return {
    baseFile: new ArrayBuffer(0),
    comparisonFile: new ArrayBuffer(1),
    dpi: 72,
    threshold: 0.1,
    concurrency: 2,
    warnings: { pageCountMismatch: 'original {{base}}, edited {{comparison}}', noPages: 'no pages' },
    errors: { canvasContextUnavailable: 'no canvas' },
    diffColor: DIFF_COLOR,
    diffColorAlt: DIFF_COLOR_ALT,
    resources: { cMapUrl: '', standardFontDataUrl: '', wasmUrl: '', iccUrl: '' },
    ...overrides,
  };
}

async function run(base: PixelDocument, comparison: PixelDocument, stopAfter = Infinity) {
  const replies: PixelWorkerReply[] = [];
  const services: PixelServices = {
    open: async (bytes) => (bytes.byteLength === 0 ? base : comparison),
    encode: async (_pixels, width, height) => new Blob([`${width}x${height}`]),
    processorCount: 4,
  };
  await runPixelCompare(
    payload(),
    services,
    (reply) => replies.push(reply),
    () => replies.length >= stopAfter,
  );
  return replies;
}

describe('runPixelCompare', () => {
  it('marks an extra page one-sided, warns, and counts only changed pages', async () => {
    const replies = await run(fakeDocument([4, 4]), fakeDocument([4, 4, 4], [2]));
    const pages = replies
      .flatMap((r) => (r.type === 'page' ? [r.page] : []))
      .sort((a, b) => a.pageNumber - b.pageNumber);
    expect(pages.map((p) => [p.pageNumber, p.diffPixels > 0, p.missingBase ?? false])).toEqual([
      [1, false, false],
      [2, true, false],
      [3, false, true],
    ]);
    expect(pages[2]!.baseImage).toBeNull();
    const done = replies.at(-1)!;
    expect(done).toMatchObject({
      type: 'success',
      warnings: ['original 2, edited 3'],
      totals: { diffPixels: 1, totalPixels: 48, pagesWithChanges: 1 },
    });
    // Each page's progress comes before the page.
    for (const page of pages) {
      const progress = replies.findIndex((r) => r.type === 'progress' && r.pageNumber === page.pageNumber);
      const shown = replies.findIndex((r) => r.type === 'page' && r.page.pageNumber === page.pageNumber);
      expect(progress).toBeLessThan(shown);
    }
  });

  it('centres different page sizes on the larger canvas and flags the mismatch', async () => {
    const replies = await run(fakeDocument([4]), fakeDocument([6]));
    const page = replies.find((r) => r.type === 'page')!;
    expect(page).toMatchObject({ page: { width: 6, height: 6, sizeMismatch: true, totalPixels: 36 } });
  });

  it('fails documents without pages with the given message', async () => {
    expect(await run(fakeDocument([]), fakeDocument([4]))).toEqual([{ type: 'error', message: 'no pages' }]);
  });

  it('ends quietly when stopped, and always releases both documents', async () => {
    const log: string[] = [];
    const replies = await run(fakeDocument([4, 4, 4, 4], [], log), fakeDocument([4, 4, 4, 4], [], log), 2);
    expect(replies.at(-1)).toEqual({ type: 'cancelled' });
    expect(replies.some((r) => r.type === 'success')).toBe(false);
    expect(log.filter((entry) => entry === 'destroy')).toHaveLength(2);
  });

  it('reports a render failure as the run error', async () => {
    const broken = { ...fakeDocument([4, 4]), render: async () => Promise.reject(new Error('bad page')) };
    const replies = await run(broken, fakeDocument([4, 4]));
    expect(replies.at(-1)).toEqual({ type: 'error', message: 'bad page' });
  });
});

describe('pixel settings', () => {
  it.each([
    [undefined, 4, 300, 3],
    [undefined, 1, 300, 2],
    [undefined, 0, 300, 3],
    [undefined, 64, 300, 8],
    [6, 4, 2, 2],
    [0, 4, 10, 1],
  ])('lanes for request %s, %i processors, %i pages: %i', (requested, processors, pages, lanes) => {
    expect(laneCount(requested, processors, pages)).toBe(lanes);
  });

  it.each([
    [150, 150 / 72],
    [72, 1],
    [10, 0.5],
  ])('scale at %i dpi', (dpi, scale) => {
    expect(renderScale(dpi)).toBeCloseTo(scale);
  });
});
