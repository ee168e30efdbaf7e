// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';

import type { TarnwellFileStub } from '../../files/model/types';
import { pdfStub } from '../state/testSupport';
import { askOpeningThumbnails, openingPages, type AreaSize } from './openingThumbnails';

const asked = vi.hoisted(() => [] as Array<[string, string, number]>);
vi.mock('../../files/thumbnails/thumbnailRequestQueue', () => ({
  BATCH_SIZE: 10,
  requestThumbnail: (key: string, file: File, pageNumber: number) => {
    asked.push([key, file.name, pageNumber]);
    return Promise.reject(new Error('engine gone'));
  },
}));

const pdf = (id: string, pages: number) =>
  pdfStub(id, {
    processedFile: {
      totalPages: pages,
      pages: Array.from({ length: pages }, (_, index) => ({
        pageNumber: index + 1,
        rotation: 0,
        splitBefore: false,
      })),
    },
  });
const image: TarnwellFileStub = { id: 'photo', name: 'photo.png', type: 'image/png' };
const pending: TarnwellFileStub = { id: 'late', name: 'late.pdf', type: 'application/pdf' };

describe('the pages an editor opening shows first', () => {
  // Areas measured in the application (below the search box), with the tiles in view there.
  const cases: Array<[string, TarnwellFileStub[], AreaSize, number[] | null]> = [
    ['one file, 760 x 852 (16 in view): one batch', [pdf('a', 300)], { width: 760, height: 852 }, range(10)],
    ['one file, 640 x 672 (9 in view)', [pdf('a', 300)], { width: 640, height: 672 }, range(9)],
    ['one short file', [pending, pdf('a', 3)], { width: 760, height: 852 }, range(3)],
    [
      'two files, 760 x 852 (5 of the first in its row)',
      [pdf('a', 300), pdf('b', 300)],
      { width: 760, height: 852 },
      range(4),
    ],
    ['an image first', [image, pdf('a', 300)], { width: 760, height: 852 }, null],
    ['an area too small for a row', [pdf('a', 300)], { width: 760, height: 120 }, null],
  ];

  it.each(cases)('%s', (_, stubs, area, pages) => {
    expect(openingPages(stubs, area)?.pageNumbers ?? null).toEqual(pages);
  });

  it('asks for them under the keys the tiles use, and leaves failures to the tiles', async () => {
    const file = new File(['%PDF'], 'a.pdf');
    askOpeningThumbnails([pdf('a', 2)], { width: 760, height: 852 }, (id) => (id === 'a' ? file : undefined));
    askOpeningThumbnails([pdf('b', 2)], { width: 760, height: 852 }, () => undefined);
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(asked).toEqual([
      ['a@10:1#1', 'a.pdf', 1],
      ['a@10:1#2', 'a.pdf', 2],
    ]);
  });
});

function range(count: number): number[] {
  return Array.from({ length: count }, (_, index) => index + 1);
}
