// @vitest-environment node
import { beforeAll, describe, expect, it, vi } from 'vitest';

import { SetLockCommand } from '../../commands/setLock';
import type { PdfiumEngine } from '../../engine/pdfiumEngine';
import { loadTestEngine } from '../../engine/testEngine';
import { loadDocument } from '../../model/progressiveLoader';
import { EditorStore } from '../../store/editorStore';
import { EditTextCommand } from '../../plans/editText';
import { buildPdf } from '../../testing/buildPdf';
import { UnicodeFallbackFont } from '../../writer/fallbackFonts';
import {
  DEFAULT_FIND_OPTIONS,
  DocumentMatches,
  findInText,
  findMatches,
  foldForSearch,
  replaceCommand,
  type FindOptions,
} from './findText';

vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

const options = (patch: Partial<FindOptions> = {}): FindOptions => ({ ...DEFAULT_FIND_OPTIONS, ...patch });

describe('matching in a run text', () => {
  it.each<[string, string, string, Partial<FindOptions>, Array<[number, number]>]>([
    [
      'ignoring case by default',
      'Cat cat CAT',
      'cat',
      {},
      [
        [0, 3],
        [4, 7],
        [8, 11],
      ],
    ],
    ['with match case', 'Cat cat CAT', 'cat', { matchCase: true }, [[4, 7]]],
    [
      'non-overlapping, left to right',
      'aaaa',
      'aa',
      {},
      [
        [0, 2],
        [2, 4],
      ],
    ],
    ['an accented letter without ignore accents', 'Le café', 'cafe', {}, []],
    ['cafe finds café with ignore accents', 'Le café', 'cafe', { ignoreAccents: true }, [[3, 7]]],
    ['a decomposed accent with ignore accents', 'cafe\u0301', 'cafe', { ignoreAccents: true }, [[0, 4]]],
    [
      'inside a word',
      'concatenate the cat',
      'cat',
      {},
      [
        [3, 6],
        [16, 19],
      ],
    ],
    [
      'whole word keeps cat out of concatenate',
      'concatenate the cat',
      'cat',
      { wholeWord: true },
      [[16, 19]],
    ],
    [
      'whole word: digits and "_" are word characters',
      'cat1 _cat cat-',
      'cat',
      { wholeWord: true },
      [[10, 13]],
    ],
    ['whole word: a following accent joins the word', 'cat\u0301 cat', 'cat', { wholeWord: true }, [[5, 8]]],
    ['whole word after a character beyond 16 bits', '𝐀cat 😀cat', 'cat', { wholeWord: true }, [[8, 11]]],
    ['an empty query finds nothing', 'anything', '', {}, []],
  ])('%s', (_, text, query, patch, spans) => {
    expect(findInText(text, query, options(patch))).toEqual(spans);
  });

  it('keeps positions where folding would change a length', () => {
    // "İ" lower-cases to two code units: it stays as it is, so later matches keep their places.
    const text = 'İstanbul Istanbul';
    expect(foldForSearch(text, options())).toHaveLength(text.length);
    expect(findInText(text, 'istanbul', options())).toEqual([[9, 17]]);
    expect(findInText('ﬁne fine', 'fine', options({ ignoreAccents: true }))).toEqual([[4, 8]]);
  });
});

describe('find and replace over a document', () => {
  let engine: PdfiumEngine;
  let pdf: Uint8Array;
  beforeAll(async () => {
    engine = await loadTestEngine();
    pdf = await buildPdf([
      {
        texts: [
          { text: 'cat and cat and cat', x: 72, y: 700 },
          { text: 'no match here', x: 72, y: 600 },
        ],
      },
      { texts: [{ text: 'the cat sat', x: 72, y: 700 }] },
    ]);
  });

  async function openStore(): Promise<EditorStore> {
    const store = new EditorStore({
      writerOptions: { strategy: () => 'helvetica', unicodeFont: new UnicodeFallbackFont(async () => null) },
    });
    await loadDocument(store, engine, { name: 'find.pdf', arrayBuffer: async () => pdf.slice().buffer });
    for (let index = 0; index < store.getState().pageCount; index += 1) store.ensurePagePopulated(index);
    expect(store.getState().error).toBeNull();
    return store;
  }

  const texts = (store: EditorStore) =>
    store.getState().pages.map((page) => page.runs.map((run) => run.text));

  it('orders matches by page and run', async () => {
    const store = await openStore();
    const matches = findMatches(store.getState().pages, 'cat', options());
    expect(matches.map((match) => [match.pageIndex, match.start])).toEqual([
      [0, 0],
      [0, 8],
      [0, 16],
      [1, 4],
    ]);
    store.dispose();
  });

  it('replaces three matches in one run as one undo step', async () => {
    const store = await openStore();
    const { pages } = store.getState();
    const matches = findMatches(pages, 'cat', options());
    const { command, replaced } = replaceCommand(
      store.planContext()!,
      pages,
      matches,
      'dog',
      matches[0]!.runId,
    );
    expect(replaced).toBe(3);
    expect(store.dispatch(command!)).toBe(true);
    expect(texts(store)).toEqual([['dog and dog and dog', 'no match here'], ['the cat sat']]);
    expect(store.historyLabels()).toHaveLength(1);
    store.undo();
    expect(texts(store)).toEqual([['cat and cat and cat', 'no match here'], ['the cat sat']]);
    store.dispose();
  });

  it('replace all changes every page in one undo step and leaves locked runs alone', async () => {
    const store = await openStore();
    const locked = store.getState().pages[1]!.runs[0]!;
    store.dispatch(new SetLockCommand(1, { runId: locked.id }, true));
    const { pages } = store.getState();
    const { command, replaced } = replaceCommand(
      store.planContext()!,
      pages,
      findMatches(pages, 'cat', options()),
      'cow',
    );
    expect(replaced).toBe(3);
    store.dispatch(command!);
    expect(texts(store)).toEqual([['cow and cow and cow', 'no match here'], ['the cat sat']]);
    store.undo();
    expect(texts(store)[0]).toEqual(['cat and cat and cat', 'no match here']);

    const unchanged = replaceCommand(
      store.planContext()!,
      pages,
      findMatches(pages, 'cat', options()),
      'cat',
    );
    expect(unchanged).toEqual({ command: null, replaced: 0 });
    store.dispose();
  });

  it('searches again only the pages whose runs changed, finding what a full search finds', async () => {
    const store = await openStore();
    const searched: number[] = [];
    const found = new DocumentMatches((page, query, chosen) => {
      searched.push(page.pageIndex);
      return findMatches([page], query, chosen);
    });
    const search = (query: string, chosen = options()) => {
      searched.length = 0;
      const { pages } = store.getState();
      const matches = found.matches(pages, query, chosen);
      expect(matches).toEqual(findMatches(pages, query, chosen));
      return matches;
    };
    const type = (pageIndex: number, text: string) => {
      const run = store.getState().pages[pageIndex]!.runs[0]!;
      expect(store.dispatch(new EditTextCommand(store.planContext()!, pageIndex, run.id, text))).toBe(true);
    };

    const first = search('cat');
    expect(searched).toEqual([0, 1]);
    expect(search('cat')).toBe(first);
    expect(searched).toEqual([]);

    const steps: Array<[string, () => void, string, FindOptions, number[], number]> = [
      ['a keystroke on page 2', () => type(1, 'the cat sat cat'), 'cat', options(), [1], 5],
      ['a keystroke on page 1', () => type(0, 'cat and cat'), 'cat', options(), [0], 4],
      ['undo', () => store.undo(), 'cat', options(), [0], 5],
      [
        'a lock, which leaves the text',
        () => store.dispatch(new SetLockCommand(1, { runId: store.getState().pages[1]!.runs[0]!.id }, true)),
        'cat',
        options(),
        [1],
        5,
      ],
      ['another query', () => undefined, 'sat', options(), [0, 1], 1],
      ['another option', () => undefined, 'sat', options({ wholeWord: true }), [0, 1], 1],
      ['an empty query', () => undefined, '', options(), [], 0],
    ];
    for (const [what, change, query, chosen, again, total] of steps) {
      change();
      expect(search(query, chosen), what).toHaveLength(total);
      expect(searched, what).toEqual(again);
    }
    store.dispose();
  });
});
