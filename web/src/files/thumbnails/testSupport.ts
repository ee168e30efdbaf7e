import { vi } from 'vitest';

import type { ThumbnailRenderer } from './thumbnailRenderer';

/**
 * A renderer that keeps handles as the worker does: a request reaches it in the order
 * sent, and one for a document closed before it arrives fails. Opens take the given
 * times in turn; drawing and closing take their own.
 */
export function workerLikeRenderer(openMs: number[], renderMs: number, closeMs: number) {
  const open = new Set<number>();
  let next = 1;
  const later = <T>(ms: number, value: () => T) =>
    new Promise<T>((resolve) => setTimeout(() => resolve(value()), ms));
  const renderer: ThumbnailRenderer = {
    open: vi.fn(() => {
      const document = next++;
      return later(openMs[document - 1] ?? 0, () => {
        open.add(document);
        return document;
      });
    }),
    render: vi.fn((document: number, pages: number[]) =>
      open.has(document)
        ? later(renderMs, () => pages.map((page) => ({ thumbnail: `page ${page}` })))
        : Promise.reject(new Error('The document is not open')),
    ),
    close: vi.fn((document: number) => {
      open.delete(document);
      return later(closeMs, () => undefined);
    }),
  };
  return { renderer, open };
}
