// Adding a bookmark from the viewer's sidebar in Chromium against the stand-in: an outline
// of this document's pages goes to the server whole, with the new item last, and the reply
// becomes the next version; an outline that also holds a web link never leaves the page,
// and every old item comes back exactly as it was.
import {
  PDFArray,
  PDFDict,
  PDFDocument,
  PDFHexString,
  PDFName,
  PDFRef,
  PDFString,
  type PDFObject,
} from 'pdf-lib';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { storedFileRecords } from './support/storedFiles';
import { startToolRig, type ToolRig } from './support/toolRig';

const ENDPOINT = '/api/v1/general/edit-table-of-contents';
const POLL = { timeout: 20_000 };

type Item = { title: string; page: number } | { title: string; uri: string };

/** Three pages and a flat outline of `items`. */
async function outlinedPdf(items: readonly Item[], label = 'outlined'): Promise<Uint8Array> {
  const document = await PDFDocument.create();
  document.setTitle(label);
  const pages = [0, 1, 2].map(() => document.addPage([300, 400]));
  const context = document.context;
  const outlinesRef = context.nextRef();
  const refs = items.map(() => context.nextRef());
  items.forEach((item, index) => {
    const dict = context.obj({ Title: PDFHexString.fromText(item.title), Parent: outlinesRef });
    if ('page' in item) dict.set(PDFName.of('Dest'), context.obj([pages[item.page - 1]!.ref, 'Fit']));
    else dict.set(PDFName.of('A'), context.obj({ S: 'URI', URI: PDFString.of(item.uri) }));
    if (index > 0) dict.set(PDFName.of('Prev'), refs[index - 1]!);
    if (index < refs.length - 1) dict.set(PDFName.of('Next'), refs[index + 1]!);
    context.assign(refs[index]!, dict);
  });
  context.assign(
    outlinesRef,
    context.obj({ Type: 'Outlines', First: refs[0]!, Last: refs.at(-1)!, Count: refs.length }),
  );
  document.catalog.set(PDFName.of('Outlines'), outlinesRef);
  return document.save();
}

/** The top-level outline as pdf-lib reads it: title, and page number or link. */
async function outlineOf(bytes: Uint8Array): Promise<Item[]> {
  const document = await PDFDocument.load(bytes);
  const pageRefs = document.getPages().map((page) => page.ref.toString());
  const outlines = document.catalog.lookupMaybe(PDFName.of('Outlines'), PDFDict);
  const items: Item[] = [];
  let next: PDFObject | undefined = outlines?.get(PDFName.of('First'));
  while (next instanceof PDFRef) {
    const item = document.context.lookup(next, PDFDict);
    const title = item.lookup(PDFName.of('Title'), PDFString, PDFHexString).decodeText();
    const destination = item.lookupMaybe(PDFName.of('Dest'), PDFArray);
    const action = item.lookupMaybe(PDFName.of('A'), PDFDict);
    if (destination) items.push({ title, page: pageRefs.indexOf(String(destination.get(0))) + 1 });
    else
      items.push({
        title,
        uri: action!.lookup(PDFName.of('URI'), PDFString).decodeText(),
      });
    next = item.get(PDFName.of('Next'));
  }
  return items;
}

const base64 = (bytes: Uint8Array) => Buffer.from(bytes).toString('base64');

let rig: ToolRig;
beforeAll(async () => {
  rig = await startToolRig();
});
afterAll(async () => {
  await rig?.close();
});

async function openWithBookmark(bytes: Uint8Array, fixture: object): Promise<Page> {
  const page = await rig.open('/', 'viewer-scroller', { '/tmp/outlined.pdf': base64(bytes) }, fixture);
  await page.locator('.vq-page[data-page-index="0"] .vq-page-canvas-host[data-rendered]').waitFor();
  await page.locator('button[aria-label="Bookmarks"]').click();
  await page.getByRole('button', { name: 'Add bookmark' }).click();
  const form = page.locator('.vq-panel-form');
  await form.getByLabel('Bookmark title').fill('Summary');
  await form.getByLabel('Page', { exact: true }).fill('3');
  await page.getByRole('button', { name: 'Save bookmark' }).click();
  return page;
}

const secondVersion = async (page: Page) =>
  (await storedFileRecords(page)).find((record) => record.isLeaf && record.versionNumber === 2) ?? null;

describe('adding a bookmark in Chromium', { timeout: 120_000 }, () => {
  it("sends an outline of this document's pages to the server and keeps its reply as version 2", async () => {
    const reply = await outlinedPdf([{ title: 'From the server', page: 1 }], 'server reply');
    const from = rig.journal().length;
    const page = await openWithBookmark(
      await outlinedPdf([
        { title: 'Intro', page: 1 },
        { title: 'Body', page: 2 },
      ]),
      {
        replies: {
          [ENDPOINT]: [
            { kind: 'bytes', base64: base64(reply), type: 'application/pdf', name: 'outlined.pdf' },
          ],
        },
      },
    );
    await expect.poll(() => secondVersion(page), POLL).not.toBeNull();
    const [post] = rig.posts(ENDPOINT, from);
    const part = (name: string) => post!.parts!.find((each) => each.name === name);
    expect(part('replaceExisting')?.value).toBe('true');
    expect(part('fileInput')?.fileName).toBeTruthy();
    expect(JSON.parse(part('bookmarkData')!.value!)).toEqual([
      { title: 'Intro', pageNumber: 1, children: [] },
      { title: 'Body', pageNumber: 2, children: [] },
      { title: 'Summary', pageNumber: 3, children: [] },
    ]);
    const stored = (await secondVersion(page))!;
    expect(stored.tools).toContain('editTableOfContents');
    expect(Buffer.compare(stored.bytes, Buffer.from(reply))).toBe(0);
    await page.context().close();
  });

  it('appends in the page when the outline holds a web link, leaving the old items as they were', async () => {
    const items: Item[] = [
      { title: 'Intro', page: 1 },
      { title: 'Website', uri: 'https://example.org/manual' },
    ];
    const from = rig.journal().length;
    const page = await openWithBookmark(await outlinedPdf(items), {});
    await expect.poll(() => secondVersion(page), POLL).not.toBeNull();
    expect(await outlineOf((await secondVersion(page))!.bytes)).toEqual([
      ...items,
      { title: 'Summary', page: 3 },
    ]);
    expect(rig.posts(ENDPOINT, from)).toEqual([]);
    // The sidebar reads the new version: the added item shows with its page.
    await expect
      .poll(() => page.locator('[data-bookmark-id]').allTextContents(), POLL)
      .toEqual(['IntroPage 1', 'Website', 'SummaryPage 3']);
    await page.context().close();
  });

  it("shows the server's message when it refuses, and stores nothing", async () => {
    const from = rig.journal().length;
    const page = await openWithBookmark(await outlinedPdf([{ title: 'Intro', page: 1 }]), {
      replies: { [ENDPOINT]: [{ kind: 'status', status: 500, json: { message: 'Outline too deep' } }] },
    });
    await expect.poll(() => rig.posts(ENDPOINT, from).length, POLL).toBe(1);
    await page.getByRole('alert').filter({ hasText: 'Outline too deep' }).waitFor();
    expect(await secondVersion(page)).toBeNull();
    await page.context().close();
  });
});
