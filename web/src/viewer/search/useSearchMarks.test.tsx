import { renderHook, waitFor } from '@testing-library/react';
import { describe, expect, it } from 'vitest';

import type { RunGeometry } from '../pages/textGeometry';
import { useSearchMarks, type MarkedDocument } from './useSearchMarks';

const RUN: RunGeometry = { str: 'word', transform: [10, 0, 0, 10, 100, 700], width: 40, height: 10 };

describe('search marks on the pages in view', () => {
  // A page's text can fail to read (its document closed as the user moved on): that page
  // shows no marks, the others keep theirs, and nothing is left rejected unheard.
  it('marks the pages whose text reads, when another page fails', async () => {
    const document: MarkedDocument = {
      text: (pageIndex) =>
        pageIndex === 1 ? Promise.reject(new Error('The document is not open')) : Promise.resolve([RUN]),
    };
    const hits = [0, 1].map((pageIndex) => ({ pageIndex, spans: [{ runIndex: 0, start: 0, end: 4 }] }));
    const { result } = renderHook(() => useSearchMarks(document, hits, [0, 1]));
    await waitFor(() => expect(result.current.get(0)).toHaveLength(1));
    expect(result.current.get(1)).toEqual([]);
  });
});
