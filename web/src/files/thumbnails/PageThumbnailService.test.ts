// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';

import { PageThumbnailService } from './PageThumbnailService';
import type { RenderedThumbnail, ThumbnailRenderer } from './thumbnailRenderer';
import { workerLikeRenderer } from './testSupport';

/** A renderer whose groups are drawn when the test says so. */
function heldRenderer() {
  const asked: number[][] = [];
  const answers: Array<(thumbnails: RenderedThumbnail[]) => void> = [];
  const renderer: ThumbnailRenderer = {
    open: vi.fn(async () => 1),
    render: vi.fn((_document: number, pages: number[]) => {
      asked.push(pages);
      return new Promise<RenderedThumbnail[]>((resolve) => answers.push(resolve));
    }),
    close: vi.fn(async () => undefined),
  };
  const draw = (group: number, pages: number[]) =>
    answers[group]!(pages.map((page) => (page === 7 ? { error: 'broken' } : { thumbnail: `page ${page}` })));
  return { renderer, asked, draw };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('PageThumbnailService', () => {
  it('asks for every group at once and reports the groups in order as they are drawn', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const { renderer, asked, draw } = heldRenderer();
    const service = new PageThumbnailService(1024, renderer);
    const reported: number[][] = [];
    const done = service.generateThumbnails(
      'file',
      new ArrayBuffer(4),
      [1, 2, 3, 4, 5, 6, 7],
      {},
      (progress) => reported.push(progress.thumbnails.map((result) => result.pageNumber)),
    );
    await settle();
    // The renderer need not wait for the window between two groups.
    expect(asked).toEqual([[1, 2, 3], [4, 5, 6], [7]]);

    draw(1, [4, 5, 6]);
    await settle();
    expect(reported).toEqual([]);
    draw(0, [1, 2, 3]);
    await settle();
    expect(reported).toEqual([
      [1, 2, 3],
      [4, 5, 6],
    ]);
    expect(renderer.close).not.toHaveBeenCalled();
    draw(2, [7]);
    const results = await done;
    expect(results.map((result) => [result.pageNumber, result.success])).toEqual([
      [1, true],
      [2, true],
      [3, true],
      [4, true],
      [5, true],
      [6, true],
      [7, false],
    ]);
    expect(reported).toEqual([[1, 2, 3], [4, 5, 6], []]);
    expect(renderer.close).toHaveBeenCalledOnce();
  });

  // Batches of one file run side by side (the page editor's opening pages and its tiles).
  it.each([
    {
      // The second open came back while the first batch drew, and was closed again; the
      // first batch finished and closed its document meanwhile, and the second drew from it.
      case: 'a batch asked while another opens the same file',
      run: (service: PageThumbnailService, bytes: ArrayBuffer) => [
        service.generateThumbnails('file', bytes, [1, 2, 3]),
        service.generateThumbnails('file', bytes, [10]),
      ],
    },
    {
      case: 'the documents let go while a batch draws',
      run: (service: PageThumbnailService, bytes: ArrayBuffer) => {
        const drawing = service.generateThumbnails('file', bytes, [1, 2, 3, 4, 5, 6, 7]);
        setTimeout(() => service.clearPDFCache(), 12);
        return [drawing, service.generateThumbnails('file', bytes, [8])];
      },
    },
  ])('draws every page of $case, and closes what it opened', async ({ run }) => {
    vi.useFakeTimers();
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const { renderer, open } = workerLikeRenderer([10, 12], 5, 10);
    const service = new PageThumbnailService(1 << 20, renderer);
    const batches = Promise.all(run(service, new ArrayBuffer(4)));
    await vi.runAllTimersAsync();
    const failed = (await batches).flat().filter((result) => !result.success);
    expect(failed.map((result) => `${result.pageNumber}: ${result.error}`)).toEqual([]);
    expect(open.size).toBe(0);
    expect(service.openDocumentCount).toBe(0);
  });
});
