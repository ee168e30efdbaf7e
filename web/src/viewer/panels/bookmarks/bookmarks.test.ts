// @vitest-environment node
import { PDFArray, PDFDict, PDFDocument, PDFHexString, PDFName, PDFRef, PDFString } from 'pdf-lib';
import { describe, expect, it, vi } from 'vitest';

import { addBookmark, BOOKMARK_ENDPOINT, BookmarkNotWritten } from './addBookmark';
import {
  filterBookmarks,
  onlyLocalPages,
  targetPage,
  toRequestTree,
  withIds,
  type Bookmark,
} from './bookmarkTree';
import { convertOutline, targetFromAddress } from './readOutline';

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

describe('reading the outline', () => {
  it.each([
    ['other.pdf#[4,{"name":"Fit"}]', { kind: 'remote', pageIndex: 4, file: 'other.pdf' }],
    ['https://example.org/a', { kind: 'uri', uri: 'https://example.org/a' }],
    ['javascript:alert(1)', { kind: 'uri', uri: 'javascript:alert(1)' }],
    ['/usr/bin/xterm', { kind: 'launch', path: '/usr/bin/xterm' }],
  ])('%s becomes a %o target', (address, expected) => {
    expect(targetFromAddress(address)).toEqual(expected);
  });

  it('keeps an empty title and a destination that does not resolve', async () => {
    const resolve = vi.fn(async (dest: unknown) => (dest === 'known' ? 2 : null));
    const converted = await convertOutline(
      [
        { title: '', dest: 'known', url: null, items: [] },
        { title: 'Lost', dest: 'missing', url: null, items: [] },
        { title: 'Site', dest: null, url: null, unsafeUrl: 'javascript:x()', items: [] },
      ],
      resolve,
    );
    expect(converted.map((bookmark) => [bookmark.title, bookmark.target])).toEqual([
      ['', { kind: 'page', pageIndex: 2 }],
      ['Lost', null],
      ['Site', { kind: 'uri', uri: 'javascript:x()' }],
    ]);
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
    await expect(addBookmark({ title: '  ', pageNumber: 1, existing: [], file }, deps)).rejects.toThrow(
      'Bookmark title is required',
    );
    expect(deps.post).not.toHaveBeenCalled();
  });

  it('sends the whole tree with the new item last when every item is a page here', async () => {
    const reply = new Uint8Array([1, 2, 3]);
    const post = vi.fn<(url: string, form: FormData) => Promise<Uint8Array>>(async () => reply);
    const existing = [page(0, 'One', [page(2, 'Deep')])];
    await expect(
      addBookmark({ title: 'New', pageNumber: 2, existing, file }, { post, readBytes: vi.fn() }),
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
    { outline: 'referred to', inPlace: false },
    { outline: 'written in the catalog', inPlace: true },
  ])(
    'appends locally and leaves a web link as it was when the tree holds one ($outline)',
    async ({ inPlace }) => {
      expect(onlyLocalPages([page(0, 'a'), link('https://x', 'b')])).toBe(false);
      const bytes = await mixedOutlinePdf(inPlace);
      const post = vi.fn();
      const written = await addBookmark(
        {
          title: 'Appendix ✓',
          pageNumber: 3,
          existing: [page(1, 'Chapter'), link('https://example.org/', 'Website')],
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
        { title: 'New', pageNumber: 1, existing: [link('https://example.org/', 'Website')], file },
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
      { title: 'Only', pageNumber: 1, existing: [link('https://x', 'gone')], file },
      { post: vi.fn(), readBytes: async () => document.save() },
    );
    expect((await readTopLevel(written)).items).toEqual([{ title: 'Only', page: 0, uri: null }]);
  });

  it('converts targets that are not pages to page 1 only in the request form', () => {
    expect(toRequestTree([link('https://x', 'L')])).toEqual([{ title: 'L', pageNumber: 1, children: [] }]);
  });
});
