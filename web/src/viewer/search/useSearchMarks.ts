// The rectangles of the search hits on the pages in view, from each page's text runs.
import { useEffect, useState } from 'react';

import { hitRects, type PdfRect, type RunGeometry } from '../pages/textGeometry';
import type { SearchHit } from './searchMatch';

export interface MarkedDocument {
  text(pageIndex: number): Promise<readonly RunGeometry[]>;
}

export function useSearchMarks(
  document: MarkedDocument | null,
  hits: readonly SearchHit[],
  shown: readonly number[],
): Map<number, PdfRect[][]> {
  const [marks, setMarks] = useState<Map<number, PdfRect[][]>>(new Map());
  const shownKey = shown.join(',');
  useEffect(() => {
    if (!document || hits.length === 0) {
      setMarks(new Map());
      return;
    }
    let live = true;
    const pages = shownKey.split(',').filter(Boolean).map(Number);
    void Promise.all(
      pages.map(async (pageIndex) => {
        const onPage = hits.filter((hit) => hit.pageIndex === pageIndex);
        if (onPage.length === 0) return [pageIndex, []] as const;
        // A page whose text cannot be read (its document let go meanwhile) shows no marks.
        const runs = await document.text(pageIndex).catch(() => null);
        if (!runs) return [pageIndex, []] as const;
        return [pageIndex, onPage.map((hit) => hitRects(runs, hit.spans))] as const;
      }),
    ).then((entries) => {
      if (live) setMarks(new Map(entries.map(([index, rects]) => [index, [...rects]])));
    });
    return () => {
      live = false;
    };
  }, [document, hits, shownKey]);
  return marks;
}
