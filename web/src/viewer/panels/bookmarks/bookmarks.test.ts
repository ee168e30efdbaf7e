// @vitest-environment node
import { PDFArray, PDFDict, PDFDocument, PDFHexString, PDFName, PDFRef, PDFString } from 'pdf-lib';
import { describe, expect, it, vi } from 'vitest';

import { addBookmark, BOOKMARK_ENDPOINT, BookmarkNotWritten } from './addBookmark';
import {
  filterBookmarks,
  onlyLocalPages,
  targetPage,
  toRequestTree,
  visibleRows,
  withIds,
  type Bookmark,
  type BookmarkNode,
} from './bookmarkTree';
import { nodeEngine, openInEngine } from '../../engine/testing/nodeEngine';
import { readDocumentOutline } from './documentOutline';
import { readOutlineInWorker, type OutlineReply } from './outlineInWorker';
import {
  OUTLINE_DEPTH_LIMIT,
  OUTLINE_ENTRY_LIMIT,
  readOutlineFrom,
  type OutlineSource,
  type ReadOutline,
} from './readOutline';

const page = (pageIndex: number, title: string, children: Bookmark[] = []): Bookmark => ({
  title,
  target: { kind: 'page', pageIndex },
  children,
});
const link = (uri: string, title: string): Bookmark => ({
  title,
  target: { kind: 'uri', uri },
  children: [],
});

describe('bookmark tree', () => {
  const tree = [page(0, 'Intro', [page(1, 'Background', [page(2, 'History')])]), page(3, 'Results')];

  it('numbers nodes by position', () => {
    const nodes = withIds(tree);
    expect([
      nodes[0]!.id,
      nodes[0]!.children[0]!.id,
      nodes[0]!.children[0]!.children[0]!.id,
      nodes[1]!.id,
    ]).toEqual(['root-0', 'root-0-0', 'root-0-0-0', 'root-1']);
  });

  it('search keeps a matching child with its ancestors only', () => {
    const found = filterBookmarks(withIds(tree), 'histo');
    expect(found.map((node) => node.title)).toEqual(['Intro']);
    expect(found[0]!.children[0]!.children.map((node) => node.title)).toEqual(['History']);
    expect(filterBookmarks(withIds(tree), 'nothing')).toEqual([]);
  });

  it.each([
    [[], ['0 Intro', '1 Background', '2 History', '0 Results']],
    [['root-0-0'], ['0 Intro', '1 Background', '0 Results']],
    [
      ['root-0', 'root-0-0'],
      ['0 Intro', '0 Results'],
    ],
  ])('lays the tree out as rows in reading order, collapsed %j hiding what they hold', (collapsed, rows) => {
    expect(
      visibleRows(withIds(tree), new Set(collapsed)).map(({ node, depth }) => `${depth} ${node.title}`),
    ).toEqual(rows);
  });

  it('lays out an outline nested deeper than the call stack goes', () => {
    const nodes: BookmarkNode[] = [];
    let into = nodes;
    for (let level = 1; level <= 100_000; level += 1) {
      const node: BookmarkNode = { ...page(0, `Level ${level}`), id: String(level), children: [] };
      into.push(node);
      into = node.children;
    }
    const rows = visibleRows(nodes, new Set());
    expect(rows).toHaveLength(100_000);
    expect(rows.at(-1)).toMatchObject({ depth: 99_999, node: { title: 'Level 100000' } });
  });

  it('shows a page for local and remote go-tos only', () => {
    expect(
      [
        { kind: 'page', pageIndex: 4 },
        { kind: 'remote', pageIndex: 2, file: 'other.pdf' },
        { kind: 'uri', uri: 'https://a.example' },
        null,
      ].map((target) => targetPage(target as never)),
    ).toEqual([5, 3, null, null]);
  });
});

/** An outline of numbered entries (0 is the root, 0 also means none); counts the entries asked for. */
function fakeOutline(
  firstChild: (entry: number) => number,
  nextSibling: (entry: number) => number = () => 0,
): OutlineSource & { asked: () => number } {
  let asked = 0;
  return {
    asked: () => asked,
    firstChild: (entry) => {
      asked += 1;
      return firstChild(entry);
    },
    nextSibling,
    title: (entry) => `Entry ${entry}`,
    target: (entry) => ({ kind: 'page', pageIndex: entry }),
  };
}

const depthOf = (bookmarks: Bookmark[]): number =>
  bookmarks.length === 0 ? 0 : 1 + Math.max(...bookmarks.map((bookmark) => depthOf(bookmark.children)));
const countOf = (bookmarks: Bookmark[]): number =>
  bookmarks.reduce((sum, bookmark) => sum + 1 + countOf(bookmark.children), 0);

describe('reading the outline', () => {
  it('reads a small outline whole, in reading order', () => {
    const first: Record<number, number> = { 0: 1, 1: 2 };
    const next: Record<number, number> = { 1: 4, 2: 3 };
    const read = readOutlineFrom(
      fakeOutline(
        (entry) => first[entry] ?? 0,
        (entry) => next[entry] ?? 0,
      ),
    );
    expect(read.complete).toBe(true);
    expect(read.bookmarks.map((bookmark) => [bookmark.title, bookmark.children.map((c) => c.title)])).toEqual(
      [
        ['Entry 1', ['Entry 2', 'Entry 3']],
        ['Entry 4', []],
      ],
    );
  });

  it.each([
    [
      'nested 100,000 deep',
      (entry: number) => (entry < 100_000 ? entry + 1 : 0),
      () => 0,
      OUTLINE_DEPTH_LIMIT,
    ],
    [
      'of 1,000,000 entries side by side',
      (entry: number) => (entry === 0 ? 1 : 0),
      (entry: number) => (entry < 1_000_000 ? entry + 1 : 0),
      1,
    ],
    ['whose entries point back at the first', () => 1, () => 1, 1],
  ])('reads an outline %s only up to its limits, and says so', (_, firstChild, nextSibling, depth) => {
    const source = fakeOutline(firstChild, nextSibling);
    const read = readOutlineFrom(source);
    expect(depthOf(read.bookmarks)).toBe(depth);
    expect(countOf(read.bookmarks)).toBeLessThanOrEqual(OUTLINE_ENTRY_LIMIT);
    expect(source.asked()).toBeLessThanOrEqual(OUTLINE_ENTRY_LIMIT + 1);
    expect(read.complete).toBe(depth === 1 && countOf(read.bookmarks) === 1);
  });
});

/**
 * A three-page PDF whose outline holds a page item and a web link; `inPlace` writes the
 * outline dictionary into the catalog itself instead of referring to it.
 */
async function mixedOutlinePdf(inPlace = false): Promise<Uint8Array> {
  const document = await PDFDocument.create();
  const pages = [0, 1, 2].map(() => document.addPage([200, 200]));
  const context = document.context;
  const outlinesRef = context.nextRef();
  const first = context.obj({
    Title: PDFString.of('Chapter'),
    Parent: outlinesRef,
    Dest: [pages[1]!.ref, 'Fit'],
  });
  const firstRef = context.register(first);
  const second = context.obj({
    Title: PDFString.of('Website'),
    Parent: outlinesRef,
    Prev: firstRef,
    A: { S: 'URI', URI: PDFString.of('https://example.org/') },
  });
  const secondRef = context.register(second);
  first.set(PDFName.of('Next'), secondRef);
  const outlines = context.obj({ Type: 'Outlines', First: firstRef, Last: secondRef, Count: 2 });
  if (inPlace) document.catalog.set(PDFName.of('Outlines'), outlines);
  else {
    context.assign(outlinesRef, outlines);
    document.catalog.set(PDFName.of('Outlines'), outlinesRef);
  }
  return document.save();
}

async function readTopLevel(bytes: Uint8Array) {
  const document = await PDFDocument.load(bytes);
  const outlines = document.catalog.lookup(PDFName.of('Outlines'), PDFDict);
  const pageRefs = document.getPages().map((item) => item.ref.toString());
  const items: Array<{ title: string; page: number | null; uri: string | null }> = [];
  let ref = outlines.get(PDFName.of('First'));
  while (ref instanceof PDFRef) {
    const item = document.context.lookup(ref, PDFDict);
    const title = item.lookup(PDFName.of('Title')) as PDFString | PDFHexString;
    const dest = item.lookupMaybe(PDFName.of('Dest'), PDFArray);
    const action = item.lookupMaybe(PDFName.of('A'), PDFDict);
    items.push({
      title: title.decodeText(),
      page: dest ? pageRefs.indexOf(dest.get(0).toString()) : null,
      uri: action ? (action.lookup(PDFName.of('URI')) as PDFString).decodeText() : null,
    });
    ref = item.get(PDFName.of('Next'));
  }
  return { items, count: outlines.get(PDFName.of('Count'))?.toString() };
}

describe('adding a bookmark', () => {
  const file = new File([new Uint8Array([37, 80, 68, 70])], 'a.pdf', { type: 'application/pdf' });

  it('refuses an empty title', async () => {
    const deps = { post: vi.fn(), readBytes: vi.fn() };
    await expect(
      addBookmark({ title: '  ', pageNumber: 1, existing: [], complete: true, file }, deps),
    ).rejects.toThrow('Bookmark title is required');
    expect(deps.post).not.toHaveBeenCalled();
  });

  it('sends the whole tree with the new item last when every item is a page here', async () => {
    const reply = new Uint8Array([1, 2, 3]);
    const post = vi.fn<(url: string, form: FormData) => Promise<Uint8Array>>(async () => reply);
    const existing = [page(0, 'One', [page(2, 'Deep')])];
    await expect(
      addBookmark(
        { title: 'New', pageNumber: 2, existing, complete: true, file },
        { post, readBytes: vi.fn() },
      ),
    ).resolves.toBe(reply);
    const [url, form] = post.mock.calls[0]!;
    expect(url).toBe(BOOKMARK_ENDPOINT);
    expect(form.get('replaceExisting')).toBe('true');
    expect((form.get('fileInput') as File).name).toBe('a.pdf');
    expect(JSON.parse(form.get('bookmarkData') as string)).toEqual([
      { title: 'One', pageNumber: 1, children: [{ title: 'Deep', pageNumber: 3, children: [] }] },
      { title: 'New', pageNumber: 2, children: [] },
    ]);
  });

  it.each([
    { outline: 'referred to', inPlace: false, complete: true },
    { outline: 'written in the catalog', inPlace: true, complete: true },
    // Sending back the pages read so far would drop every bookmark beyond them.
    { outline: 'read only in part', inPlace: false, complete: false },
  ])(
    'appends locally and leaves a web link as it was when the tree holds one ($outline)',
    async ({ inPlace, complete }) => {
      expect(onlyLocalPages([page(0, 'a'), link('https://x', 'b')])).toBe(false);
      const bytes = await mixedOutlinePdf(inPlace);
      const post = vi.fn();
      const written = await addBookmark(
        {
          title: 'Appendix ✓',
          pageNumber: 3,
          existing: complete
            ? [page(1, 'Chapter'), link('https://example.org/', 'Website')]
            : [page(1, 'Chapter')],
          complete,
          file,
        },
        { post, readBytes: async () => bytes },
      );
      expect(post).not.toHaveBeenCalled();
      expect(await readTopLevel(written)).toEqual({
        items: [
          { title: 'Chapter', page: 1, uri: null },
          { title: 'Website', page: null, uri: 'https://example.org/' },
          { title: 'Appendix ✓', page: 2, uri: null },
        ],
        count: '3',
      });
    },
  );

  it('refuses to append into an encrypted file rather than writing it in the clear', async () => {
    const document = await PDFDocument.load(await mixedOutlinePdf());
    document.context.trailerInfo.Encrypt = document.context.obj({ Filter: 'Standard', V: 1, R: 2 });
    const encrypted = await document.save();
    const post = vi.fn();
    await expect(
      addBookmark(
        {
          title: 'New',
          pageNumber: 1,
          existing: [link('https://example.org/', 'Website')],
          complete: true,
          file,
        },
        { post, readBytes: async () => encrypted },
      ),
    ).rejects.toSatisfy(
      (failure) =>
        failure instanceof BookmarkNotWritten &&
        failure.message === 'Failed to save bookmark' &&
        /encrypt/i.test(String(failure.cause)),
    );
    expect(post).not.toHaveBeenCalled();
  });

  it('starts an outline in a file that has none', async () => {
    const document = await PDFDocument.create();
    document.addPage();
    const written = await addBookmark(
      { title: 'Only', pageNumber: 1, existing: [link('https://x', 'gone')], complete: true, file },
      { post: vi.fn(), readBytes: async () => document.save() },
    );
    expect((await readTopLevel(written)).items).toEqual([{ title: 'Only', page: 0, uri: null }]);
  });

  it('converts targets that are not pages to page 1 only in the request form', () => {
    expect(toRequestTree([link('https://x', 'L')])).toEqual([{ title: 'L', pageNumber: 1, children: [] }]);
  });
});

describe('reading the outline away from the window', () => {
  /** A worker that answers with `reply` and notes what it was sent and whether it was ended. */
  function fakeWorker(reply: OutlineReply) {
    const seen = {
      sent: null as unknown,
      module: null as unknown,
      transferred: undefined as unknown,
      terminated: false,
    };
    const worker = {
      onmessage: null as ((event: MessageEvent<OutlineReply>) => void) | null,
      onerror: null,
      postMessage(message: { file: unknown; module: unknown }, transfer?: unknown) {
        seen.sent = message.file;
        seen.module = message.module;
        seen.transferred = transfer;
        queueMicrotask(() => worker.onmessage?.({ data: reply } as MessageEvent<OutlineReply>));
      },
      terminate: () => {
        seen.terminated = true;
      },
    };
    return { seen, start: () => worker as unknown as Worker };
  }
  const compiled = {} as WebAssembly.Module;
  const pageModule = () => Promise.resolve(compiled);

  it('hands the worker the file itself, not bytes copied on the page, and ends the worker with its answer', async () => {
    const file = new File(['%PDF'], 'a.pdf', { type: 'application/pdf' });
    const read = { bookmarks: [page(0, 'Intro')], complete: false };
    const { seen, start } = fakeWorker({ read });
    await expect(readOutlineInWorker(file, start, pageModule)).resolves.toEqual(read);
    // A blob goes to a worker without a copy; the worker reads it on its own thread. A copy
    // of a file of a hundred megabytes made here held the window for over a second.
    expect(seen.sent).toBe(file);
    expect(seen.transferred).toBeUndefined();
    expect(seen.terminated).toBe(true);
    // The page's compiled engine goes along: a compile of its own doubled the worker's memory.
    expect(seen.module).toBe(compiled);
  });

  it('reports why the worker could not read, and ends it', async () => {
    const { seen, start } = fakeWorker({ error: 'PDFium could not open the file' });
    await expect(readOutlineInWorker(new Blob(['%PDF']), start, pageModule)).rejects.toThrow(
      'PDFium could not open the file',
    );
    expect(seen.terminated).toBe(true);
  });
});

describe("the shown document's outline, read by the viewer's engine", () => {
  it.each([
    [
      'an outline of a page and a web link',
      () => mixedOutlinePdf(),
      [page(1, 'Chapter'), link('https://example.org/', 'Website')],
    ],
    ['no outline at all', () => PDFDocument.create().then((empty) => (empty.addPage(), empty.save())), []],
  ])('reads %s from the document it has open, reading no file apart', async (_, make, bookmarks) => {
    const bytes = await make();
    const { engine, doc } = await openInEngine(bytes);
    const readApart = vi.fn<(file: Blob) => Promise<ReadOutline>>();
    try {
      const read = await readDocumentOutline(
        { engine, engineDocument: doc, file: new Blob([bytes.slice()]) },
        readApart,
      );
      expect(read).toEqual({ bookmarks, complete: true });
      expect(readApart).not.toHaveBeenCalled();
    } finally {
      await engine.closeDocument(doc).toPromise();
    }
  });

  it('reads the file apart when the engine cannot, so the sidebar still shows the outline', async () => {
    const engine = await nodeEngine();
    const bytes = await mixedOutlinePdf();
    const file = new Blob([bytes.slice()]);
    const { doc } = await openInEngine(bytes);
    // Closed, as a document is when the viewer moves on while the sidebar asks.
    await engine.closeDocument(doc).toPromise();
    const apart = { bookmarks: [page(1, 'Chapter')], complete: true };
    const readApart = vi.fn<(file: Blob) => Promise<ReadOutline>>(() => Promise.resolve(apart));
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    await expect(readDocumentOutline({ engine, engineDocument: doc, file }, readApart)).resolves.toBe(apart);
    expect(readApart).toHaveBeenCalledWith(file);
  });
});
