// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';

import { readAttachments } from './attachments/readAttachments';
import { DocumentCache } from './documentCache';
import { fetchWithRetry, isStillOpening } from './fetchWithRetry';
import { openSidebarsWidthRem, sidebarOffsetRem } from './sidebarStack';

vi.mock('../../engines/pdfium/pdfiumWasm', () => import('../../testing/installedPdfium'));

const noWait = () => Promise.resolve();

describe('fetching while the document opens', () => {
  it.each([
    ['Document not open yet', true],
    ['The document is NOT OPEN', true],
    ['Document not ready', false],
    ['Failed to load bookmarks', false],
  ])('"%s" counts as still opening: %s', (message, expected) => {
    expect(isStillOpening(new Error(message))).toBe(expected);
  });

  it('retries nothing and "not open" answers until a list comes', async () => {
    const answers: Array<() => Promise<string[] | null>> = [
      () => Promise.resolve(null),
      () => Promise.reject(new Error('document is not open')),
      () => Promise.resolve(['a']),
    ];
    const fetch = vi.fn(() => answers.shift()!());
    const sleep = vi.fn(noWait);
    await expect(fetchWithRetry(fetch, { sleep })).resolves.toEqual(['a']);
    expect(fetch).toHaveBeenCalledTimes(3);
    expect(sleep).toHaveBeenCalledWith(50);
  });

  it('gives up after 30 attempts with an empty list', async () => {
    const fetch = vi.fn(() => Promise.resolve(null));
    await expect(fetchWithRetry(fetch, { sleep: noWait })).resolves.toEqual([]);
    expect(fetch).toHaveBeenCalledTimes(30);
  });

  it('passes any other failure on at once', async () => {
    const fetch = vi.fn(() => Promise.reject(new Error('broken xref')));
    await expect(fetchWithRetry(fetch, { sleep: noWait })).rejects.toThrow('broken xref');
    expect(fetch).toHaveBeenCalledTimes(1);
  });
});

describe('per-document cache', () => {
  it('keeps the earlier list while loading and forgets documents no longer shown', () => {
    const cache = new DocumentCache<string>();
    cache.set('a', { status: 'success', items: ['x'] });
    cache.set('a', { status: 'loading' });
    expect(cache.get('a')).toMatchObject({ status: 'loading', items: ['x'] });
    cache.set('b', { status: 'success', items: [] });
    cache.set('c', { status: 'error', error: 'bad' });
    cache.prune(['b', 'c']);
    expect([cache.get('a'), cache.get('b')?.status, cache.get('c')?.status]).toEqual([
      undefined,
      'success',
      'error',
    ]);
  });

  it.each([
    [
      'answered',
      (cache: DocumentCache<string>) => cache.set('a', { status: 'success', items: ['x'] }),
      ['x'],
    ],
    ['failed', (cache: DocumentCache<string>) => cache.set('a', { status: 'error', error: 'bad' }), null],
    ['dropped', (cache: DocumentCache<string>) => cache.drop('a'), undefined],
  ])('what acts on a list waits while it loads, until it is %s', async (_, then, items) => {
    const cache = new DocumentCache<string>();
    cache.set('a', { status: 'loading' });
    let answer: unknown = 'waiting';
    const settled = cache
      .settled('a')
      .then((entry) => (answer = entry === undefined ? undefined : entry.items));
    await Promise.resolve();
    expect(answer).toBe('waiting');
    then(cache);
    await settled;
    expect(answer).toEqual(items);
  });
});

describe('sidebar stacking', () => {
  const open = { thumbnails: true, bookmarks: false, attachments: true, layers: false, comments: true };
  it('moves each sidebar left by the open ones to its right', () => {
    expect(
      ['thumbnails', 'attachments', 'comments'].map((name) => sidebarOffsetRem(name as never, open)),
    ).toEqual([0, 15, 30]);
    expect(openSidebarsWidthRem(open)).toBe(45);
  });
});

describe('attachments of the shown document', () => {
  it('says attachment support is unavailable when the document cannot be read for them', async () => {
    const document = {
      key: 'unreadable-for-attachments',
      sourceBytes: new TextEncoder().encode('not a PDF').buffer,
      pdfjs: () => Promise.reject(new Error('Invalid PDF structure')),
      engine: { readEmbeddedFiles: () => Promise.reject(new Error('The document is not open')) },
    } as unknown as Parameters<typeof readAttachments>[0];
    await expect(readAttachments(document)).rejects.toThrow(
      'Attachment support is unavailable for this viewer.',
    );
  });
});
