import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { PDFDocument } from 'pdf-lib';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { openPage, startSession, type Session } from './support/browser';
import { standinBinary, startStandin, type StandinServer } from './support/standinServer';
import { storedLeaves } from './support/storedLeaves';
import { waitInPage } from './support/waitInPage';

const binary = standinBinary();
let session: Session;
let standin: StandinServer;
let folder: string;

beforeAll(async () => {
  session = await startSession();
  folder = mkdtempSync(join(tmpdir(), 'vq-storage-'));
  const fixtures = join(folder, 'fixtures.json');
  writeFileSync(
    fixtures,
    JSON.stringify({
      appConfig: { storageEnabled: true, storageSharingEnabled: true, storageShareLinksEnabled: true },
    }),
  );
  process.env.VQ_STANDIN_FIXTURES = fixtures;
  if (binary) standin = await startStandin(binary, new URL(session.baseUrl).origin);
});
afterAll(async () => {
  await standin?.close();
  await session?.close();
  delete process.env.VQ_STANDIN_FIXTURES;
  rmSync(folder, { recursive: true, force: true });
});

async function openApp(files: Record<string, string> = {}): Promise<Page> {
  const page = await openPage(session, {
    bridge: {
      responses: { start_backend: { value: 'Backend started' }, get_backend_port: { value: standin.port } },
      files,
      openedFiles: Object.keys(files),
    },
    context: { viewport: { width: 1400, height: 900 } },
  });
  await page.goto(session.baseUrl);
  if (Object.keys(files).length === 0) await page.getByText('Open a PDF to get started').waitFor();
  return page;
}

/** Stores a chain of three versions of report.pdf, as three tool runs would leave it. */
async function seedChain(page: Page) {
  // The page creates its stores on its own schedule; opening the database before
  // that would make an empty one, so wait for the page's own.
  await waitInPage(
    page,
    async () => {
      const names = await indexedDB.databases();
      return names.some((entry) => entry.name === 'tarnwell-pdf-files' && (entry.version ?? 0) > 1);
    },
    undefined,
  );
  await page.evaluate(async () => {
    const database = await new Promise<IDBDatabase>((resolve, reject) => {
      const request = indexedDB.open('tarnwell-pdf-files');
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    const transaction = database.transaction('files', 'readwrite');
    for (const version of [1, 2, 3]) {
      const id = `v${version}`;
      transaction.objectStore('files').put({
        id,
        fileId: id,
        name: 'report.pdf',
        type: 'application/pdf',
        size: 16,
        lastModified: version,
        createdAt: version,
        data: new Blob([`%PDF-1.4\n% v${version}\n%%EOF\n`], { type: 'application/pdf' }),
        isLeaf: version === 3,
        versionNumber: version,
        originalFileId: 'v1',
        parentFileId: version === 1 ? undefined : `v${version - 1}`,
        toolHistory: version === 1 ? [] : [{ toolId: 'rotate', timestamp: version }],
        folderId: null,
      });
    }
    await new Promise<void>((resolve, reject) => {
      transaction.oncomplete = () => resolve();
      transaction.onerror = () => reject(transaction.error);
    });
    database.close();
  });
}

const storedChain = (page: Page) =>
  page.evaluate(async () => {
    const database = await new Promise<IDBDatabase>((resolve) => {
      const request = indexedDB.open('tarnwell-pdf-files');
      request.onsuccess = () => resolve(request.result);
    });
    const records = await new Promise<Array<Record<string, unknown>>>((resolve) => {
      const request = database.transaction('files').objectStore('files').getAll();
      request.onsuccess = () => resolve(request.result as Array<Record<string, unknown>>);
    });
    database.close();
    const out = [];
    for (const record of records) {
      out.push({
        id: record.id as string,
        version: record.versionNumber as number,
        leaf: record.isLeaf as boolean,
        parent: (record.parentFileId as string | undefined) ?? null,
        root: record.originalFileId as string,
        remote: (record.remoteStorageId as string | undefined) ?? null,
        // Blob values, or in-memory copies where the store keeps those.
        text:
          record.data instanceof Blob
            ? await record.data.text()
            : new TextDecoder().decode(record.data as ArrayBuffer),
      });
    }
    return out.sort((a, b) => a.version - b.version);
  });

const row = (page: Page) => page.locator('.vq-library-sidebar .vq-library-row', { hasText: 'report.pdf' });

describe.skipIf(!binary)('server storage against the stand-in', () => {
  it('uploads a version chain, deletes it on this device only and brings all three versions back', async () => {
    const page = await openApp();
    await seedChain(page);
    // The sidebar shows beside the library page even with nothing open.
    await page.goto(`${session.baseUrl}/files?view=recent`);
    await row(page).waitFor();

    await row(page).getByRole('button', { name: 'Actions for report.pdf' }).click();
    await page.getByRole('menuitem', { name: 'Upload to server' }).click();
    await page.getByText('Uploaded to server').waitFor();
    await expect
      .poll(async () => (await storedChain(page)).map((entry) => entry.remote))
      .toEqual(['1', '1', '1']);

    // The lists read the store again at most every 300 ms: on a busy machine the row can
    // still describe a device-only file just after the store says it was uploaded, and its
    // delete question then offers no choice of where.
    await page
      .locator('[data-testid="vq-files-list"] .vq-files-row', { hasText: 'report.pdf' })
      .getByText('Cloud', { exact: true })
      .waitFor();
    await row(page).getByRole('button', { name: 'Actions for report.pdf' }).click();
    await page.getByRole('menuitem', { name: 'Delete' }).click();
    const dialog = page.getByRole('dialog', { name: 'Delete 1 file(s)?' });
    await dialog.getByLabel('This device only').check();
    await dialog.getByRole('button', { name: 'Delete' }).click();
    await expect.poll(async () => (await storedChain(page)).length).toBe(0);

    const serverRow = page.locator('[data-testid="vq-files-list"] [data-file-id="server-1"]');
    await serverRow.waitFor();
    expect(await serverRow.textContent()).toContain('report.pdf');
    await serverRow.getByRole('checkbox').check();
    await page.getByRole('button', { name: 'Actions', exact: true }).click();
    await page.getByRole('menuitem', { name: 'Add to workspace' }).click();

    // The chain is stored in one write, already linked; wait for it to land.
    const linked = async () =>
      (await storedChain(page)).map((entry) => [
        entry.version,
        entry.leaf,
        entry.remote,
        entry.text.split('\n')[1],
      ]);
    await expect.poll(linked, { timeout: 20_000 }).toEqual([
      [1, false, '1', '% v1'],
      [2, false, '1', '% v2'],
      [3, true, '1', '% v3'],
    ]);
    const chain = await storedChain(page);
    expect(chain[1]!.parent).toBe(chain[0]!.id);
    expect(chain[2]!.parent).toBe(chain[1]!.id);
    expect(new Set(chain.map((entry) => entry.root))).toEqual(new Set([chain[0]!.id]));
    // The chain opens once, under its first version's id, as every open chain is recorded.
    const openIds = () =>
      page.evaluate(
        () =>
          (JSON.parse(sessionStorage.getItem('tarnwell.workbench.session') ?? '{}') as { fileIds?: string[] })
            .fileIds ?? [],
      );
    await expect.poll(openIds).toEqual([chain[0]!.id]);
    await page.context().close();
  }, 90_000);

  it('uploads a file from its card, shares it by a link, and updates the stored copy after a local change', async () => {
    const document = await PDFDocument.create();
    document.addPage([200, 200]);
    const bytes = Buffer.from(await document.save()).toString('base64');
    // Two files open in the file editor.
    const page = await openApp({ '/docs/card.pdf': bytes, '/docs/other.pdf': bytes });
    const card = page.locator('[data-file-card]', { hasText: 'card.pdf' });
    const menu = async () => {
      await card.getByRole('button', { name: 'File actions' }).click();
      return page.locator('[data-card-action]');
    };
    const actionsOffered = async () => {
      const items = await menu();
      await items.first().waitFor();
      const names = await items.evaluateAll((found) =>
        found.map((item) => item.getAttribute('data-card-action')),
      );
      await page.keyboard.press('Escape');
      await items.first().waitFor({ state: 'detached' });
      return names;
    };
    await card.waitFor();
    expect(await actionsOffered()).toContain('upload');

    await (await menu()).and(page.locator('[data-card-action="upload"]')).click();
    const upload = page.getByRole('dialog', { name: 'Upload to Server' });
    await upload.getByText('This uploads the current file to server storage for your own access.').waitFor();
    await upload.getByRole('button', { name: 'Upload', exact: true }).click();
    await page.getByText('Uploaded to server').waitFor();
    await upload.waitFor({ state: 'detached' });
    // Stored and up to date: neither "Upload to Server" nor "Update on Server".
    await expect.poll(actionsOffered).not.toContain('upload');
    expect(await actionsOffered()).not.toContain('update');

    await (await menu()).and(page.locator('[data-card-action="share"]')).click();
    const share = page.getByRole('dialog', { name: 'Share File' });
    await share.getByRole('button', { name: 'Generate Link' }).click();
    // Exactly "Link": the "Link access" choice before it is a text box too.
    const address = share.getByRole('textbox', { name: 'Link', exact: true });
    await address.waitFor();
    expect(await address.inputValue()).toMatch(/\/share\/[^/]+$/);
    await page.keyboard.press('Escape');
    await share.waitFor({ state: 'detached' });

    // A local change (a page turned in the page editor) makes the server copy older.
    await page.locator('[data-tool-id="multiTool"] .vq-tool-button').click();
    const firstTile = page.locator('[data-lane-id][aria-label="card.pdf"] [data-page-id]').first();
    await firstTile.hover();
    await firstTile.locator('[data-action="rotateRight"]').click();
    await page.locator('[data-tool="save"]').click();
    await page.waitForSelector('[data-testid="page-editor"]:not([data-dirty])');
    await page.getByRole('button', { name: 'Editor', exact: true }).click();
    await card.waitFor();
    await expect.poll(actionsOffered, { timeout: 20_000 }).toContain('update');

    await (await menu()).and(page.locator('[data-card-action="update"]')).click();
    await upload.getByRole('button', { name: 'Upload', exact: true }).click();
    await page.getByText('Uploaded to server').waitFor();
    await upload.waitFor({ state: 'detached' });
    await expect.poll(actionsOffered).not.toContain('update');
    expect(await actionsOffered()).not.toContain('upload');
    // The stored copy was replaced, not joined by a second one.
    const listed = (await (
      await fetch(`http://127.0.0.1:${standin.port}/api/v1/storage/files`)
    ).json()) as Array<{ fileName: string }>;
    expect(listed.filter((entry) => entry.fileName.startsWith('card.pdf'))).toHaveLength(1);
    await page.context().close();
  }, 120_000);
  it('shares a file never uploaded by storing it first, then making its link', async () => {
    const document = await PDFDocument.create();
    document.addPage([200, 200]);
    const bytes = Buffer.from(await document.save()).toString('base64');
    const page = await openApp({ '/docs/fresh.pdf': bytes, '/docs/second.pdf': bytes });
    const storedCopies = async () =>
      (
        (await (await fetch(`http://127.0.0.1:${standin.port}/api/v1/storage/files`)).json()) as Array<{
          fileName: string;
        }>
      ).filter((entry) => entry.fileName.startsWith('fresh.pdf')).length;
    expect(await storedCopies()).toBe(0);
    const card = page.locator('[data-file-card]', { hasText: 'fresh.pdf' });
    await card.getByRole('button', { name: 'File actions' }).click({ timeout: 30_000 });
    await page.locator('[data-card-action="share"]').click();
    const share = page.getByRole('dialog', { name: 'Share File' });
    await share.getByRole('button', { name: 'Generate Link' }).click();
    const address = share.getByRole('textbox', { name: 'Link', exact: true });
    await address.waitFor({ timeout: 30_000 });
    expect(await address.inputValue()).toMatch(/\/share\/[^/]+$/);
    expect(await storedCopies()).toBe(1);
    await page.keyboard.press('Escape');
    await share.waitFor({ state: 'detached' });
    // Stored by the share: the card offers no upload any more.
    await card.getByRole('button', { name: 'File actions' }).click();
    await page.locator('[data-card-action="share"]').waitFor();
    expect(await page.locator('[data-card-action="upload"]').count()).toBe(0);
    await page.context().close();
  }, 120_000);

  it('adds device files to a server folder or the root chosen in the picker, and moves one by dragging its row onto a folder', async () => {
    const folderId = '6f1c2d3e-4b5a-4c6d-8e7f-000000000042';
    const server = `http://127.0.0.1:${standin.port}/api/v1/storage`;
    const created = await fetch(`${server}/folders`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ id: folderId, name: 'Contracts', parentFolderId: null }),
    });
    expect(created.status).toBe(200);
    const folderOf = async (name: string) => {
      const listed = (await (await fetch(`${server}/files`)).json()) as Array<{
        fileName: string;
        folderId: string | null;
      }>;
      const entry = listed.find((stored) => stored.fileName.startsWith(name));
      return entry ? entry.folderId : 'not stored';
    };

    const page = await openApp();
    const pdf = (name: string) => ({
      name,
      mimeType: 'application/pdf',
      buffer: Buffer.from(`%PDF-1.4\n% ${name}\n%%EOF\n`),
    });
    await page.locator('input[data-vq-file-input]').setInputFiles([pdf('deal.pdf'), pdf('memo.pdf')]);
    for (const name of ['deal.pdf', 'memo.pdf'])
      await page.locator('.vq-library-sidebar .vq-library-row', { hasText: name }).waitFor();
    // The sidebar lists workbench files before they are stored; the reload below
    // would lose any the store has not written yet.
    await expect.poll(() => storedLeaves(page), { timeout: 20_000 }).toEqual(['deal.pdf v1', 'memo.pdf v1']);
    // Device files are listed under "Recent"; the library's own tab shows what lives in its folders.
    await page.goto(`${session.baseUrl}/files?view=recent`);
    const list = page.getByTestId('vq-files-list');
    const select = (name: string, on: boolean) =>
      list.locator('.vq-files-row', { hasText: name }).getByRole('checkbox').setChecked(on);
    const addToLibrary = async (folder: string | null) => {
      await page.getByRole('button', { name: 'Actions', exact: true }).click();
      await page.getByRole('menuitem', { name: 'Add to Vasten Quire library…' }).click();
      const picker = page.getByRole('dialog', { name: 'Choose a folder' });
      await picker.getByTestId('vq-picker-location').filter({ hasText: 'In the library root' }).waitFor();
      // Only folders are listed: the files are what is being placed.
      expect(await picker.locator('[data-file-id]').count()).toBe(0);
      if (folder) {
        await picker.getByRole('button', { name: folder }).click();
        await picker
          .getByTestId('vq-picker-location')
          .filter({ hasText: `In ${folder}` })
          .waitFor();
      }
      await picker.getByRole('button', { name: 'Choose this folder' }).click();
      await picker.waitFor({ state: 'detached' });
    };
    await select('deal.pdf', true);
    await addToLibrary('Contracts');
    await expect.poll(() => folderOf('deal.pdf')).toBe(folderId);
    await select('deal.pdf', false);
    await select('memo.pdf', true);
    await addToLibrary(null);
    await expect.poll(() => folderOf('memo.pdf')).toBeNull();

    await page.goto(`${session.baseUrl}/files?view=all`);
    const tree = page.locator(`.vq-tree-row[data-folder-id="${folderId}"]`);
    await tree.waitFor();
    // A row dragged with the mouse onto the folder in the tree goes there too.
    const row = list.locator('.vq-files-row', { hasText: 'memo.pdf' });
    await row.waitFor();
    // A box is null while its element is laid out again (the list and tree redraw as the
    // server's answers arrive), so each is read until it is there.
    const boxOf = async (target: typeof row) => {
      let box: Awaited<ReturnType<typeof row.boundingBox>> = null;
      await expect.poll(async () => (box = await target.boundingBox()), { timeout: 20_000 }).not.toBeNull();
      return box!;
    };
    const from = await boxOf(row);
    const to = await boxOf(tree);
    await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
    await page.mouse.down();
    await page.mouse.move(from.x + from.width / 2 + 12, from.y + from.height / 2, { steps: 4 });
    await page.mouse.move(to.x + to.width / 2, to.y + to.height / 2, { steps: 12 });
    await page.locator('.vq-tree-row.vq-library-drop-target').waitFor();
    await page.mouse.up();
    await expect.poll(() => folderOf('memo.pdf'), { timeout: 20_000 }).toBe(folderId);
    await page.context().close();
  }, 90_000);

  it.each([
    ['a 401', 401, 'Sign-in required to load cloud files'],
    ['a 403', 403, 'Could not reach the cloud library'],
    ['a stopped server', 0, 'Could not reach the cloud library'],
  ])(
    'warns of %s on the server list and keeps listing the files of this device',
    async (_case, status, title) => {
      const page = await openApp();
      await seedChain(page);
      // From the start of the next load, so the read ahead at idle fails as well as the page's own.
      await page.route(/\/api\/v1\/storage\/files$/, (route) => {
        if (route.request().method() !== 'GET') return route.fallback();
        if (!status) return route.abort('connectionrefused');
        return route.fulfill({
          status,
          json: { error: 'refused' },
          headers: {
            'Access-Control-Allow-Origin': new URL(session.baseUrl).origin,
            'Access-Control-Allow-Credentials': 'true',
          },
        });
      });
      await page.goto(`${session.baseUrl}/files?view=recent`);
      await page.getByText(title).waitFor();
      await page.locator('[data-testid="vq-files-list"] [data-file-id="v3"]').waitFor();
      expect((await storedChain(page)).map((version) => version.id)).toEqual(['v1', 'v2', 'v3']);
      await page.context().close();
    },
    60_000,
  );
});
