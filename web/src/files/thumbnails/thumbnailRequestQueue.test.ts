// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { PageThumbnailService } from './PageThumbnailService';
import { workerLikeRenderer } from './testSupport';
import { ThumbnailRequestQueue } from './thumbnailRequestQueue';

function fakeService() {
  const cache = new Map<string, string>();
  return {
    calls: [] as Array<{ fileId: string; pages: number[] }>,
    generateThumbnails: vi.fn(
      async (
        ...args: [
          fileId: string,
          bytes: ArrayBuffer,
          pages: readonly number[],
          options?: object,
          onProgress?: (progress: { thumbnails: object[] }) => void,
        ]
      ) => {
        const [fileId, , pages] = args;
        service.calls.push({ fileId, pages: [...pages] });
        return pages.map((pageNumber) => ({
          pageNumber,
          thumbnail: `thumb-${pageNumber}`,
          success: pageNumber !== 13,
        }));
      },
    ),
    getThumbnailFromCache: vi.fn((id: string) => cache.get(id) ?? null),
    addThumbnailToCache: vi.fn((id: string, thumbnail: string) => void cache.set(id, thumbnail)),
    clearCache: vi.fn(() => cache.clear()),
    clearPDFCache: vi.fn(),
  };
}
let service: ReturnType<typeof fakeService>;

const file = new File(['%PDF'], 'a.pdf', { lastModified: 5 });
const other = new File(['%PDF-other'], 'b.pdf', { lastModified: 6 });

function queue() {
  return new ThumbnailRequestQueue({ service, readBytes: async () => new ArrayBuffer(4) });
}

beforeEach(() => {
  vi.useFakeTimers();
  service = fakeService();
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('ThumbnailRequestQueue', () => {
  it('starts the asks of one turn at once, and later asks without waiting for the batch before', async () => {
    let finish: () => void = () => undefined;
    service.generateThumbnails.mockImplementationOnce(async (fileId, _bytes, pages) => {
      service.calls.push({ fileId, pages: [...pages] });
      await new Promise<void>((resolve) => (finish = resolve));
      return pages.map((pageNumber) => ({ pageNumber, thumbnail: `thumb-${pageNumber}`, success: true }));
    });
    const requests = queue();
    const answers = [12, 1].map((page) => requests.requestThumbnail(`p${page}`, file, page));
    await vi.advanceTimersByTimeAsync(0);
    expect(service.calls).toEqual([{ fileId: 'a.pdf|4|5', pages: [1, 12] }]);
    answers.push(requests.requestThumbnail('p5', file, 5), requests.requestThumbnail('p3', file, 3));
    await vi.advanceTimersByTimeAsync(0);
    expect(service.calls[1]).toEqual({ fileId: 'a.pdf|4|5', pages: [3, 5] });
    finish();
    expect(await Promise.all(answers)).toEqual(['thumb-12', 'thumb-1', 'thumb-5', 'thumb-3']);
  });

  it('shares a request in flight and answers cached pages at once', async () => {
    const requests = queue();
    const first = requests.requestThumbnail('p2', file, 2);
    expect(requests.requestThumbnail('p2', file, 2)).toBe(first);
    await vi.advanceTimersByTimeAsync(10);
    expect(await first).toBe('thumb-2');
    expect(await requests.requestThumbnail('p2', file, 2)).toBe('thumb-2');
    expect(service.generateThumbnails).toHaveBeenCalledOnce();
  });

  it('renders sorted batches of 10, grouped by file, with scale 1 and quality 0.8', async () => {
    const requests = queue();
    const answers = [];
    for (const page of [25, 3, 14, 1, 22, 7, 18, 9, 30, 12, 5, 27])
      answers.push(requests.requestThumbnail(`a${page}`, file, page));
    answers.push(requests.requestThumbnail('b2', other, 2));
    await vi.advanceTimersByTimeAsync(50);
    await Promise.all(answers);
    // The second batch does not wait for the first.
    expect(service.calls).toHaveLength(3);
    expect(service.calls).toEqual(
      expect.arrayContaining([
        { fileId: 'a.pdf|4|5', pages: [1, 3, 5, 7, 9, 12, 14, 18, 22] },
        { fileId: 'b.pdf|10|6', pages: [2] },
        { fileId: 'a.pdf|4|5', pages: [25, 27, 30] },
      ]),
    );
    expect(service.generateThumbnails.mock.calls[0]![3]).toEqual({ scale: 1, quality: 0.8 });
  });

  it('answers nothing for a page without a result and fails the requests of a failed batch', async () => {
    const requests = queue();
    const missing = requests.requestThumbnail('p13', file, 13);
    await vi.advanceTimersByTimeAsync(50);
    expect(await missing).toBeNull();
    expect(console.warn).toHaveBeenCalledWith('No result for page 13');

    service.generateThumbnails.mockRejectedValueOnce(new Error('engine gone'));
    const failed = requests.requestThumbnail('p4', file, 4);
    const outcome = expect(failed).rejects.toThrow('engine gone');
    await vi.advanceTimersByTimeAsync(10);
    await outcome;
    expect(console.error).toHaveBeenCalledWith(
      'Batch thumbnail generation failed for 1 pages:',
      expect.any(Error),
    );
  });

  it('drops everything when destroyed', async () => {
    const requests = queue();
    void requests.requestThumbnail('p1', file, 1);
    requests.destroyThumbnails();
    await vi.advanceTimersByTimeAsync(100);
    expect(service.generateThumbnails).not.toHaveBeenCalled();
    expect(service.clearCache).toHaveBeenCalled();
    expect(service.clearPDFCache).toHaveBeenCalled();

    // Asked again while a batch from before is still drawing: drawn all the same.
    service.generateThumbnails.mockImplementationOnce(() => new Promise(() => undefined));
    void requests.requestThumbnail('p1', file, 1);
    await vi.advanceTimersByTimeAsync(50);
    requests.destroyThumbnails();
    expect(await requests.requestThumbnail('p2', file, 2)).toBe('thumb-2');
  });

  it('hands each picture over as soon as its group is drawn, and the rest at the end', async () => {
    let finish: () => void = () => undefined;
    service.generateThumbnails.mockImplementationOnce(async (...args) => {
      args[4]?.({ thumbnails: [{ pageNumber: 1, thumbnail: 'thumb-1', success: true }] });
      await new Promise<void>((resolve) => (finish = resolve));
      return [
        { pageNumber: 1, thumbnail: 'thumb-1', success: true },
        { pageNumber: 2, thumbnail: 'thumb-2', success: true },
      ];
    });
    const pending = queue();
    const delivered: string[] = [];
    const first = pending.requestThumbnail('p1', file, 1).then((thumb) => delivered.push(`p1 ${thumb}`));
    const second = pending.requestThumbnail('p2', file, 2).then((thumb) => delivered.push(`p2 ${thumb}`));
    await vi.advanceTimersByTimeAsync(10);
    expect(delivered).toEqual(['p1 thumb-1']);
    finish();
    await Promise.all([first, second]);
    expect(delivered).toEqual(['p1 thumb-1', 'p2 thumb-2']);
    expect(service.addThumbnailToCache.mock.calls).toEqual([
      ['p1', 'thumb-1'],
      ['p2', 'thumb-2'],
    ]);
  });

  it('gives every page its picture when the tiles ask for the opening pages and the next a moment later', async () => {
    // The real service: the tiles' batch opens the file while the opening batch's open is
    // on its way, and the opening batch is done (and closes its document) first.
    const { renderer, open } = workerLikeRenderer([10, 12], 5, 10);
    const requests = new ThumbnailRequestQueue({
      service: new PageThumbnailService(1 << 20, renderer),
      readBytes: async () => new ArrayBuffer(4),
    });
    const pages = (from: number, to: number) => Array.from({ length: to - from + 1 }, (_, at) => from + at);
    const opening = pages(1, 9).map((page) => requests.requestThumbnail(`p${page}`, file, page));
    await vi.advanceTimersByTimeAsync(1);
    const tiles = pages(1, 10).map((page) => requests.requestThumbnail(`p${page}`, file, page));
    await vi.runAllTimersAsync();
    expect(await Promise.all([...opening, ...tiles])).toEqual(
      [...pages(1, 9), ...pages(1, 10)].map((page) => `page ${page}`),
    );
    expect(console.warn).not.toHaveBeenCalled();
    expect(open.size).toBe(0);
  });
});
