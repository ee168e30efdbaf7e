// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { pageIdsOf, run, source, synced } from '../state/testSupport';
import { planDownloads, type DownloadItem } from './downloads';

function summary(items: DownloadItem[]) {
  return items.map((item) =>
    item.kind === 'asIs'
      ? `${item.name} as is`
      : `${item.name}: ${item.track.pages.map((page) => `${page.sourceFileId}${page.sourcePageNumber}`).join(' ')}`,
  );
}

describe('downloads without saving', () => {
  const start = synced(source('a', 3), { ...source('b', 2), name: 'Scan.PDF' } as never);
  const state = run(start, {
    type: 'move',
    pageIds: pageIdsOf(start, 'a', 0),
    targetFileId: 'b',
    beforePageId: null,
  });
  const selected = new Set([...pageIdsOf(start, 'b', 1), ...pageIdsOf(start, 'a', 2)]);

  it.each([
    ['selected pages as one file, in display order', 'selected', ['a (selected pages).pdf: a3 b2']],
    [
      'each selected page by its place in its track',
      'separate',
      ['a (page 2).pdf: a3', 'Scan (page 2).pdf: b2'],
    ],
    ['all: changed tracks built, unchanged files as they are', 'all', ['a.pdf: a2 a3', 'Scan.pdf: b1 b2 a1']],
  ] as const)('%s', (_name, mode, expected) => {
    expect(summary(planDownloads(state.present, state.baseline, mode, selected))).toEqual(expected);
  });

  it('gives an unchanged file as it is and nothing for an empty selection', () => {
    expect(summary(planDownloads(start.present, start.baseline, 'all', new Set()))).toEqual([
      'a.pdf as is',
      'Scan.PDF as is',
    ]);
    expect(planDownloads(state.present, state.baseline, 'selected', new Set())).toEqual([]);
  });
});
