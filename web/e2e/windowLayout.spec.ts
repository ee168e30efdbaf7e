// What the window shows a user at common window sizes and in their language.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { openPage } from './support/browser';
import { blankPdf, runWhenReady, startToolRig, type ToolRig } from './support/toolRig';

const LIMIT_MS = 120_000;
let rig: ToolRig;

beforeAll(async () => {
  rig = await startToolRig();
});
afterAll(() => rig?.close());

/** A page holding one open three-page file, not yet loaded. */
async function viewerPage(width: number, height: number, storage?: Record<string, string>): Promise<Page> {
  const page = await openPage(rig.session, {
    bridge: {
      responses: {
        start_backend: { value: 'Backend started' },
        get_backend_port: { value: rig.standin.port },
      },
      files: { '/home/u/a.pdf': await blankPdf('a', 3) },
      openedFiles: ['/home/u/a.pdf'],
    },
    context: { viewport: { width, height } },
    storage,
  });
  page.setDefaultTimeout(LIMIT_MS);
  return page;
}

async function openViewer(width: number, height: number, storage?: Record<string, string>): Promise<Page> {
  const page = await viewerPage(width, height, storage);
  await page.goto(rig.session.baseUrl);
  return page;
}

describe('the window as a user meets it', () => {
  it(
    'never lets the whole page scroll while it starts and opens a file',
    async () => {
      const page = await viewerPage(1280, 800);
      // Every frame from the first: how far the page itself could scroll, which is what
      // puts a scrollbar on the window's edge.
      await page.addInitScript(() => {
        const seen = { overflow: 0 };
        (window as unknown as { __pageOverflow: typeof seen }).__pageOverflow = seen;
        const sample = () => {
          const root = document.documentElement;
          // A page that cannot scroll shows no scrollbar, however tall its content.
          const scrolls = root && getComputedStyle(root).overflowY !== 'hidden';
          if (root && scrolls)
            seen.overflow = Math.max(seen.overflow, root.scrollHeight - window.innerHeight);
          requestAnimationFrame(sample);
        };
        requestAnimationFrame(sample);
      });
      await page.goto(rig.session.baseUrl);
      await page.locator('.vq-viewer-toolbar').waitFor();
      expect(
        await page.evaluate(() => (window as unknown as { __pageOverflow: unknown }).__pageOverflow),
      ).toEqual({ overflow: 0 });
      await page.context().close();
    },
    LIMIT_MS,
  );

  it.each([
    [1280, 800],
    [1500, 950],
  ])(
    'keeps the viewer’s page bar inside a %i×%i window',
    async (width, height) => {
      const page = await openViewer(width, height);
      const bar = page.locator('.vq-viewer-toolbar');
      await bar.waitFor();
      const box = await bar.boundingBox();
      expect(box).not.toBeNull();
      expect(box!.y + box!.height).toBeLessThanOrEqual(height);
      expect(box!.y).toBeGreaterThan(0);
      await page.context().close();
    },
    LIMIT_MS,
  );

  it(
    'shows a result’s size and date in the user’s language',
    async () => {
      const page = await rig.open(
        '/rotate',
        'rotate-submit',
        { '/home/u/a.pdf': await blankPdf('a') },
        {},
        // The user's own pick, which the server's default language does not override.
        { i18nextLng: 'de-DE', 'i18nextLng-source': '3' },
      );
      await runWhenReady(page, 'rotate-submit');
      const meta = page.getByTestId('result-meta');
      await meta.waitFor();
      const text = (await meta.textContent()) ?? '';
      expect(text, JSON.stringify(text)).not.toMatch(/bytes|application\/pdf|AM|PM/);
      // "1,2 KB · PDF · 15.12.2026, 07:48", each part kept whole.
      expect(text, JSON.stringify(text)).toMatch(
        /^\u2068\d+(,\d)? (B|KB)\u2069 · \u2068PDF\u2069 · \u2068\d{2}\.\d{2}\.\d{4}, \d{2}:\d{2}\u2069$/,
      );
      await page.context().close();
    },
    LIMIT_MS,
  );

  it(
    'opens the library on the tab holding the files',
    async () => {
      const page = await openViewer(1280, 800);
      await page.locator('.vq-viewer-toolbar').waitFor();
      await page.goto(`${rig.session.baseUrl}/files`);
      await page.waitForFunction(() => new URLSearchParams(location.search).get('view') === 'recent');
      await page.getByText('a.pdf').first().waitFor();
      await page.context().close();
    },
    LIMIT_MS,
  );

  it(
    'keeps "1.2 KB" whole in a right-to-left file row',
    async () => {
      const page = await openViewer(1280, 800, { i18nextLng: 'ar-AR' });
      await page.locator('.vq-viewer-toolbar').waitFor();
      await page.goto(`${rig.session.baseUrl}/files?view=recent`);
      const line = page.getByTestId('library-file-meta').first();
      await line.waitFor();
      expect(await line.textContent()).toMatch(/^\u2068\d+(\.\d)? (B|KB)\u2069 · \u2068.+\u2069$/);
      await page.context().close();
    },
    LIMIT_MS,
  );
});
