// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';

import { loadPageImages } from './pageImageLoader';

const file = (name: string) => new File(['%PDF-1.7'], name, { type: 'application/pdf' });

describe('loading page images for the bricks', () => {
  it('hands over thumbnails at once, renders the rest file by file, and skips what fails', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const images: string[] = [];
    const render = vi.fn(
      async (fileId: string, _: File, pages: number[], onImage: (page: number, image: string) => void) => {
        if (fileId === 'broken') throw new Error('cannot render');
        for (const page of pages) onImage(page, `${fileId}:${page}`);
      },
    );
    await loadPageImages(
      [
        { fileId: 'a', pageNumber: 1, thumbnail: 'thumb-a1' },
        { fileId: 'broken', pageNumber: 1 },
        { fileId: 'a', pageNumber: 2 },
        { fileId: 'a', pageNumber: 3 },
        { fileId: 'closed', pageNumber: 1 },
      ],
      (id) => (id === 'closed' ? undefined : file(id)),
      (image) => images.push(image),
      () => true,
      render,
    );
    expect(images).toEqual(['thumb-a1', 'a:2', 'a:3']);
    expect(render.mock.calls.map(([id, , pages]) => [id, pages])).toEqual([
      ['broken', [1]],
      ['a', [2, 3]],
    ]);
  });

  it('drops the images of a game a newer one replaced', async () => {
    let current = true;
    const images: string[] = [];
    await loadPageImages(
      [
        { fileId: 'a', pageNumber: 1 },
        { fileId: 'b', pageNumber: 1 },
      ],
      (id) => file(id),
      (image) => images.push(image),
      () => current,
      async (fileId, _, pages, onImage) => {
        onImage(pages[0]!, `${fileId}:first`);
        current = false;
        onImage(pages[0]!, `${fileId}:late`);
      },
    );
    expect(images).toEqual(['a:first']);
  });
});
