import { PdfTaskHelper } from '@embedpdf/models';
import { act, cleanup, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';

import { renderInFrame } from '../../testing/frameHarness';
import type { ViewerDocument } from '../document/ViewerDocument';
import { ThumbnailsPane } from './ThumbnailsPane';

/** Canvases that take pixels, which the test page cannot draw by itself. */
const painted = new Set<HTMLCanvasElement>();
beforeEach(() => {
  painted.clear();
  vi.stubGlobal(
    'ImageData',
    class {
      constructor(
        readonly data: Uint8ClampedArray,
        readonly width: number,
        readonly height: number,
      ) {}
    },
  );
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockImplementation(function (this: HTMLCanvasElement) {
    return { putImageData: painted.add.bind(painted, this) } as unknown as CanvasRenderingContext2D;
  } as never);
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

/** Pixels of the width asked for, one row high. */
const pixels = (width: number) =>
  PdfTaskHelper.resolve({ width, height: 1, data: new Uint8ClampedArray(Math.max(1, width) * 4) });

it('draws each thumbnail at the width of its place, not at the engine thumbnail size of half a page or more', async () => {
  const widths: number[] = [];
  const sizes = [
    { width: 612, height: 792 },
    { width: 1224, height: 792 },
  ];
  const document = {
    pageCount: sizes.length,
    sizes,
    engineDocument: {},
    knownPage: (index: number) => Promise.resolve({ index, size: sizes[index] }),
    subscribeFacts: () => () => undefined,
    engine: {
      renderPageRaw: (_doc: unknown, page: { size: { width: number } }, options: { scaleFactor: number }) => {
        widths.push(page.size.width * options.scaleFactor);
        return pixels(Math.round(page.size.width * options.scaleFactor));
      },
    },
  } as unknown as ViewerDocument;
  const { container } = renderInFrame(
    <ThumbnailsPane document={document} currentPage={1} onSelect={vi.fn()} />,
  );
  await waitFor(() =>
    expect(container.ownerDocument.querySelectorAll('.vq-thumbnail canvas[data-drawn]')).toHaveLength(2),
  );
  expect(widths.map(Math.round)).toEqual([180, 180]);
});

it("draws only the pages near the pane's view of a long document, and lets the pictures go when it closes", async () => {
  // The pane's observer, driven by the test: which places are near the view.
  const watched = new Map<number, Element>();
  let tell: (near: number[], far: number[]) => void = () => undefined;
  vi.stubGlobal(
    'IntersectionObserver',
    class {
      constructor(callback: IntersectionObserverCallback) {
        tell = (near, far) =>
          callback(
            [
              ...near.map((index) => ({ target: watched.get(index)!, isIntersecting: true })),
              ...far.map((index) => ({ target: watched.get(index)!, isIntersecting: false })),
            ] as unknown as IntersectionObserverEntry[],
            this as never,
          );
      }
      observe(target: Element) {
        const label = target.closest('[aria-label]')!.getAttribute('aria-label')!;
        watched.set(Number(label.replace('Page ', '')) - 1, target);
      }
      unobserve() {}
      disconnect() {}
    },
  );
  const drawn: number[] = [];
  const size = { width: 612, height: 792 };
  const document = {
    pageCount: 3000,
    sizes: Array.from({ length: 3000 }, () => size),
    engineDocument: {},
    knownPage: (index: number) => Promise.resolve({ index, size }),
    subscribeFacts: () => () => undefined,
    engine: {
      renderPageRaw: (_doc: unknown, page: { index: number }) => {
        drawn.push(page.index);
        return pixels(180);
      },
    },
  } as unknown as ViewerDocument;
  const { container, unmount } = renderInFrame(
    <ThumbnailsPane document={document} currentPage={1} onSelect={vi.fn()} />,
  );
  const pictures = () => container.ownerDocument.querySelectorAll('.vq-thumbnail canvas[data-drawn]');
  await waitFor(() => expect(watched.size).toBe(3000));
  act(() => tell([0, 1, 2, 3, 4, 5], []));
  await waitFor(() => expect(pictures()).toHaveLength(6));
  act(() => tell([2990, 2991, 2992, 2993, 2994], [0, 1, 2, 3, 4, 5]));
  await waitFor(() => expect(pictures()).toHaveLength(11));
  expect(new Set(drawn)).toEqual(new Set([0, 1, 2, 3, 4, 5, 2990, 2991, 2992, 2993, 2994]));
  const canvases = [...pictures()] as HTMLCanvasElement[];
  expect(canvases.every((canvas) => painted.has(canvas) && canvas.width === 180)).toBe(true);
  unmount();
  // A canvas let go gives its pixels back at once, not when it is collected.
  expect(canvases.map((canvas) => canvas.width)).toEqual(canvases.map(() => 0));
});
