import { afterAll, beforeAll, expect, it } from 'vitest';

import { openPage, startSession, type Session } from './support/browser';
import { waitForOpenFiles } from './support/openFiles';

let session: Session;
beforeAll(async () => {
  session = await startSession();
});
afterAll(() => session?.close());

it('opens handed-over files once each, skipping an unreadable path', async () => {
  const page = await openPage(session, {
    bridge: {
      files: { '/docs/Report.PDF': btoa('%PDF-1.7'), '/docs/notes.txt': btoa('notes') },
    },
  });
  await page.goto(session.baseUrl);
  await page.getByRole('button', { name: 'Open from computer' }).first().waitFor();
  await page.waitForFunction(() => (window.__fakeBridge?.listenerCount('files-changed') ?? 0) > 0);

  await page.evaluate(() => {
    const bridge = window.__fakeBridge!;
    bridge.queueOpenedFiles(['/docs/Report.PDF', '/docs/missing.pdf']);
    bridge.emit('files-changed');
    bridge.queueOpenedFiles(['C:\\docs\\notes.txt']);
    bridge.addFile('C:\\docs\\notes.txt', btoa('notes'));
    bridge.emit('files-changed');
  });
  await waitForOpenFiles(page, 2);
  await page.waitForTimeout(200);
  const files = (await waitForOpenFiles(page, 2)).map((entry) => [entry.name, entry.type]);
  // The two passes run side by side, so only the set of files is fixed, not their order.
  expect(files.sort()).toEqual([
    ['Report.PDF', 'application/pdf'],
    ['notes.txt', ''],
  ]);
  await page.context().close();
});

it('lets only web and mail links leave the application', async () => {
  const page = await openPage(session, { bridge: { responses: { 'plugin:shell|open': { value: null } } } });
  await page.goto(`${session.baseUrl}/e2e/harness.html`);
  await page.waitForFunction(() => Boolean(window.vqHarness));
  const opened = await page.evaluate(async () => {
    for (const url of [
      'javascript:alert(1)',
      'file:///etc/passwd',
      '',
      '  ',
      'https://Example.org/a b',
      'mailto:a@b.org',
    ]) {
      await window.vqHarness!.openExternalTab(url);
    }
    return window.__fakeBridge!.callsOf('plugin:shell|open').map((call) => call.args);
  });
  expect(opened).toEqual([{ path: 'https://example.org/a%20b' }, { path: 'mailto:a@b.org' }]);
  await page.context().close();
});

it('reads a stored 100 MiB file back byte for byte after a reload', async () => {
  const page = await openPage(session, {});
  const run = async (name: string) => {
    await page.waitForFunction(() => Boolean(window.vqHarness));
    return page.evaluate((check) => window.vqHarness!.runCheck(check), name);
  };
  await page.goto(`${session.baseUrl}/e2e/harness.html`);
  expect(await run('storeLargeFile')).toEqual({ ok: true, value: 100 * 1024 * 1024 });
  await page.reload();
  expect(await run('readLargeFileBack')).toEqual({
    ok: true,
    value: { name: 'scan.pdf', type: 'application/pdf', lastModified: 1_700_000_000_000 },
  });
  await page.context().close();
}, 120_000);

it("moves a large file's bytes to a worker to make, read and copy it, every byte arriving", async () => {
  const page = await openPage(session, {});
  await page.goto(`${session.baseUrl}/e2e/harness.html`);
  await page.waitForFunction(() => Boolean(window.vqHarness));
  expect(await page.evaluate(() => window.vqHarness!.runCheck('largeBytesOffThread'))).toEqual({
    ok: true,
    value: { moved: true, whole: true, copiedApart: true, copy: true, pageReads: 0 },
  });
  await page.context().close();
}, 120_000);

it('lines up the titles of a row of file cards whatever the shapes of their pages', async () => {
  const { PDFDocument } = await import('pdf-lib');
  const pdf = async (size: [number, number]) => {
    const document = await PDFDocument.create();
    document.addPage(size);
    return Buffer.from(await document.save()).toString('base64');
  };
  const page = await openPage(session, {
    bridge: {
      files: {
        '/docs/portrait.pdf': await pdf([612, 792]),
        '/docs/landscape.pdf': await pdf([792, 400]),
      },
      openedFiles: ['/docs/portrait.pdf', '/docs/landscape.pdf'],
    },
    context: { viewport: { width: 1500, height: 950 } },
  });
  await page.goto(session.baseUrl);
  await page.locator('.vq-fe-card').nth(1).waitFor({ timeout: 60_000 });
  // Once both pictures are in: before that the frames have no shape of their own.
  await expect
    .poll(() => page.evaluate(() => document.querySelectorAll('.vq-fe-card .vq-fe-thumb img').length))
    .toBe(2);
  const tops = await page.evaluate(() =>
    [...document.querySelectorAll('.vq-fe-card .vq-fe-name')].map((name) =>
      Math.round(name.getBoundingClientRect().top),
    ),
  );
  expect(tops).toHaveLength(2);
  expect(tops[0]).toBe(tops[1]);
  await page.context().close();
});
