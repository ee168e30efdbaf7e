import { PdfTaskHelper } from '@embedpdf/models';
import { cleanup, waitFor } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';

import { renderInFrame } from '../../testing/frameHarness';
import type { ViewerDocument } from '../document/ViewerDocument';
import { ThumbnailsPane } from './ThumbnailsPane';

afterEach(cleanup);

it('draws each thumbnail at the width of its place, not at the engine thumbnail size of half a page or more', async () => {
  const widths: number[] = [];
  const drawn = (width: number) => {
    widths.push(width);
    return PdfTaskHelper.resolve(new Blob([new Uint8Array(8)], { type: 'image/png' }));
  };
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
      renderPage: (_doc: unknown, page: { size: { width: number } }, options: { scaleFactor: number }) =>
        drawn(page.size.width * options.scaleFactor),
      // As the engine does it: at least half the page's size whatever the scale asked.
      renderThumbnail: (_doc: unknown, page: { size: { width: number } }, options: { scaleFactor: number }) =>
        drawn(page.size.width * Math.max(options.scaleFactor, 0.5)),
    },
  } as unknown as ViewerDocument;
  URL.createObjectURL ??= () => 'blob:picture';
  URL.revokeObjectURL ??= () => undefined;
  const { container } = renderInFrame(
    <ThumbnailsPane document={document} currentPage={1} onSelect={vi.fn()} />,
  );
  await waitFor(() => expect(container.ownerDocument.querySelectorAll('.vq-thumbnail img')).toHaveLength(2));
  expect(widths.map(Math.round)).toEqual([180, 180]);
});
