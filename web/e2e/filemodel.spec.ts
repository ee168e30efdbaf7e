import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { storedFileRecords } from './support/storedFiles';
import { openPage, startSession, type Session } from './support/browser';
import { openFileEntries, waitForOpenFiles } from './support/openFiles';
import { standinBinary, startStandin, type StandinServer } from './support/standinServer';

const FIXTURES = fileURLToPath(new URL('../../testing/fixtures/encrypted/', import.meta.url));
const fixture = (name: string) => readFileSync(`${FIXTURES}${name}`).toString('base64');

const binary = standinBinary();
let session: Session;
let standin: StandinServer;

beforeAll(async () => {
  session = await startSession();
  if (binary) standin = await startStandin(binary, new URL(session.baseUrl).origin);
});
afterAll(async () => {
  await standin?.close();
  await session?.close();
});

async function openWithFiles(files: Record<string, string>): Promise<Page> {
  const page = await openPage(session, {
    bridge: {
      responses: { start_backend: { value: 'Backend started' }, get_backend_port: { value: standin.port } },
      files,
      openedFiles: Object.keys(files),
    },
  });
  await page.goto(session.baseUrl);
  return page;
}

const openedFiles = (page: Page) =>
  openFileEntries(page).then((entries) => entries.map(({ name, id }) => ({ name, id })));

const storedRecords = async (page: Page) =>
  (await storedFileRecords(page)).map(({ bytes, ...record }) => ({
    ...record,
    encrypted: bytes.toString('latin1').includes('/Encrypt'),
  }));

async function submit(page: Page, password: string, button = 'Unlock & Continue') {
  await page.getByLabel('PDF password').fill(password);
  await page.getByRole('button', { name: button }).click();
}

describe.skipIf(!binary)('password prompt against the stand-in', () => {
  it('says "Incorrect password", then unlocks in place as version 2', async () => {
    const page = await openWithFiles({ '/docs/secret.pdf': fixture('secret.pdf') });
    await page.getByText('Remove password to continue').waitFor();
    const [locked] = await waitForOpenFiles(page, 1);
    await submit(page, 'wrong');
    await page.getByTestId('password-prompt-error').getByText('Incorrect password').waitFor();
    await submit(page, 'secret');
    await page.getByText('Remove password to continue').waitFor({ state: 'detached' });
    await expect
      .poll(async () => (await openedFiles(page)).map((file) => file.id !== locked?.id), { timeout: 20_000 })
      .toEqual([true]);
    const [unlocked] = await openedFiles(page);
    expect(unlocked?.name).toBe('secret.pdf');
    await expect.poll(() => storedRecords(page).then((records) => records.length)).toBe(2);
    const records = await storedRecords(page);
    expect(records.find((record) => record.id === unlocked?.id)).toMatchObject({
      versionNumber: 2,
      isLeaf: true,
      tools: ['removePassword'],
      encrypted: false,
    });
    expect(records.find((record) => record.id === locked?.id)).toMatchObject({
      isLeaf: false,
      encrypted: true,
    });
    await page.context().close();
  });

  it('"Use for all" unlocks two of three and keeps the one with another password', async () => {
    const page = await openWithFiles({
      '/docs/a.pdf': fixture('secret.pdf'),
      '/docs/b.pdf': fixture('secret.pdf'),
      '/docs/c.pdf': fixture('other.pdf'),
    });
    await page.getByRole('button', { name: 'Use for all (3)' }).waitFor();
    await submit(page, 'secret', 'Use for all (3)');
    await page.getByText('Wrong password for: c.pdf').waitFor();
    expect(await page.getByTestId('password-prompt-file').textContent()).toBe('c.pdf');
    await expect
      .poll(() =>
        storedRecords(page).then((records) => records.filter((record) => record.versionNumber === 2).length),
      )
      .toBe(2);
    await page.context().close();
  });
});

describe('open-file restore', () => {
  it('reopens the files in order after a reload and reports one deleted meanwhile', async () => {
    const page = await openPage(session, {
      bridge: { files: { '/docs/one.pdf': btoa('%PDF-1.7 one'), '/docs/two.pdf': btoa('%PDF-1.7 two') } },
    });
    await page.goto(session.baseUrl);
    // Handed over once, after load: a reload must not hand them over again.
    await page.waitForFunction(() => (window.__fakeBridge?.listenerCount('files-changed') ?? 0) > 0);
    await page.evaluate(() => {
      window.__fakeBridge!.queueOpenedFiles(['/docs/one.pdf', '/docs/two.pdf']);
      window.__fakeBridge!.emit('files-changed');
    });
    await waitForOpenFiles(page, 2);
    const before = await openedFiles(page);
    await page.waitForFunction(() =>
      sessionStorage.getItem('tarnwell.workbench.session')?.includes('fileIds'),
    );
    await page.waitForTimeout(400);
    await page.reload();
    await waitForOpenFiles(page, 2);
    expect(await openedFiles(page)).toEqual(before);

    // Deleted while the app is not running: a running app drops a file it finds gone
    // from its record, and then has nothing to report.
    await page.goto(`${session.baseUrl}/e2e/harness.html`);
    await page.evaluate(async (id) => {
      const db = await new Promise<IDBDatabase>((resolve, reject) => {
        const open = indexedDB.open('tarnwell-pdf-files');
        open.onsuccess = () => resolve(open.result);
        open.onerror = () => reject(open.error);
      });
      await new Promise((resolve) => {
        const tx = db.transaction('files', 'readwrite');
        tx.objectStore('files').delete(id);
        tx.oncomplete = resolve;
      });
      db.close();
    }, before[1]?.id ?? '');
    // The warning lasts 6 s and may come before a loaded machine fires "load": wait from the start.
    await page.goto(session.baseUrl, { waitUntil: 'commit' });
    await page.getByText('Restored 1 of 2 files. The rest are no longer stored on this device.').waitFor();
    expect(await openedFiles(page)).toEqual([before[0]]);
    await page.context().close();
  });
});

describe('browser file store', () => {
  it('gives up an upgrade that a page on the old version blocks, after 5 s, with the reason', async () => {
    // The new page is handed a file over, so it stores one at once.
    const holder = await openPage(session, {
      bridge: { files: { '/docs/one.pdf': btoa('%PDF-1.7 one') }, openedFiles: ['/docs/one.pdf'] },
    });
    await holder.goto(`${session.baseUrl}/e2e/harness.html`);
    await holder.evaluate(
      () =>
        new Promise<void>((resolve, reject) => {
          const open = indexedDB.open('tarnwell-pdf-files', 10);
          open.onupgradeneeded = () => open.result.createObjectStore('files', { keyPath: 'id' });
          // Kept open with no version-change handler, as an old build would.
          open.onsuccess = () => resolve();
          open.onerror = () => reject(open.error);
        }),
    );
    const page = await holder.context().newPage();
    const messages: string[] = [];
    page.on('console', (message) => messages.push(message.text()));
    const started = Date.now();
    await page.goto(session.baseUrl);
    const reason =
      'Opening tarnwell-pdf-files was blocked by another connection for 5000ms. Close other tabs of this app and reload.';
    await expect.poll(() => messages.some((text) => text.includes(reason)), { timeout: 20_000 }).toBe(true);
    expect(Date.now() - started).toBeGreaterThanOrEqual(5_000);
    // The store is blocked, so the file lives in memory only; the viewer shows it.
    await page.getByRole('region', { name: 'one.pdf' }).waitFor();
    await holder.context().close();
  });
});
