import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import {
  FIRST_PAGE_HOLD_MOST_MS,
  holdForFirstPage,
  releaseFirstPageHold,
  resetFirstPageHoldForTests,
} from '../../files/model/firstPageHold';
import { readFirstPageInEngine } from './firstPageReader';
import { forgetShown, markShown } from './shownDocuments';

const readFirstPage = vi.fn(async () => ({
  renders: [],
  facts: { pageCount: 1, rotations: [0], sizes: [] },
}));
let ready: Promise<unknown> = Promise.resolve({ readFirstPage });
vi.mock('./engineHost', () => ({ sharedEngineHost: () => ({ ready }) }));

const options = { scale: 1, rotationFlags: [true], allPages: true };
const settle = () => vi.advanceTimersByTimeAsync(0);

beforeEach(() => {
  vi.useFakeTimers();
  readFirstPage.mockClear();
  ready = Promise.resolve({ readFirstPage });
  resetFirstPageHoldForTests();
});
afterEach(() => {
  resetFirstPageHoldForTests();
  vi.useRealTimers();
});

describe("a card's first-page read in the viewer's engine", () => {
  it.each([
    ['no view is bringing up a page', false, 0, 1],
    ['a view is bringing up a page', true, 0, 0],
    ['the view has drawn its page', true, 'released', 1],
    ['the view never draws', true, FIRST_PAGE_HOLD_MOST_MS, 1],
  ] as const)('goes to the engine as it should when %s', async (_, held, then, calls) => {
    if (held) holdForFirstPage();
    const read = readFirstPageInEngine(new Blob(['%PDF-']), options);
    await settle();
    if (then === 'released') releaseFirstPageHold();
    else await vi.advanceTimersByTimeAsync(then);
    await settle();
    expect(readFirstPage).toHaveBeenCalledTimes(calls);
    if (calls === 1) await expect(read).resolves.toMatchObject({ facts: { pageCount: 1 } });
  });

  it('waits for a hold taken after it was asked, while the engine was starting', async () => {
    let start!: () => void;
    ready = new Promise((resolve) => (start = () => resolve({ readFirstPage })));
    const read = readFirstPageInEngine(new Blob(['%PDF-']), options);
    await settle();
    // The frame sends the arriving file to the viewer while the engine starts.
    holdForFirstPage();
    start();
    await settle();
    expect(readFirstPage).not.toHaveBeenCalled();
    releaseFirstPageHold();
    await read;
    expect(readFirstPage).toHaveBeenCalledTimes(1);
  });

  it('names the document the view has open for the same file, and only while it is open', async () => {
    const when = Date.UTC(2026, 11, 1);
    const shown = new File(['%PDF-1.7 shown'], 'report.pdf', { type: 'application/pdf', lastModified: when });
    // The file model may hand over another object for the same stored file.
    const sameFile = new File(['%PDF-1.7 shown'], 'report.pdf', {
      type: 'application/pdf',
      lastModified: when,
    });
    const other = new File(['%PDF-1.7 other'], 'report.pdf', {
      type: 'application/pdf',
      lastModified: when + 1,
    });
    markShown('view#1', shown);
    try {
      for (const source of [shown, sameFile, other]) await readFirstPageInEngine(source, options);
      forgetShown('view#1');
      await readFirstPageInEngine(shown, options);
      expect(readFirstPage.mock.calls.map((call) => (call as unknown[])[2])).toEqual([
        'view#1',
        'view#1',
        undefined,
        undefined,
      ]);
    } finally {
      forgetShown('view#1');
    }
  });
});
