import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { bridgeCalls, openPage, startSession, type Session } from './support/browser';
import { startFakeProcessingServer } from './support/fakeProcessingServer';
import { waitForOpenFiles } from './support/openFiles';

let session: Session;
let folder: string;
beforeAll(async () => {
  session = await startSession();
  folder = mkdtempSync(join(tmpdir(), 'vq-frame-'));
});
afterAll(async () => {
  await session?.close();
  rmSync(folder, { recursive: true, force: true });
});

// The server never finishes starting: the frame shows only its own parts.
const OFFLINE = { responses: { start_backend: { value: null, delayMs: 600_000 } } };

async function serverWith(fixtures: object) {
  const file = join(folder, `fixtures-${Math.random().toString(36).slice(2)}.json`);
  writeFileSync(file, JSON.stringify(fixtures));
  const server = await startFakeProcessingServer({}, { fixturesFile: file });
  const bridge = {
    responses: {
      start_backend: { value: 'Backend started' },
      get_backend_port: { value: server.port },
      'plugin:shell|open': { value: null },
    },
  };
  return { server, bridge };
}

describe('main view layouts', () => {
  it('shows neither the file sidebar nor the tool panel at 1280 px with nothing open', async () => {
    const page = await openPage(session, {
      bridge: OFFLINE,
      context: { viewport: { width: 1280, height: 800 } },
    });
    await page.goto(session.baseUrl);
    await page.getByText('Open a PDF to get started').waitFor();
    expect(await page.getByRole('complementary', { name: 'Tools' }).count()).toBe(0);
    expect(await page.locator('.vq-file-sidebar').count()).toBe(0);
    expect(await page.getByRole('radiogroup', { name: 'Switch workspace view' }).count()).toBe(0);
    await page.context().close();
  });

  it.each(['en-US', 'ar-AR'])(
    'at 1000 px shows the two views and moves a new file to the workspace (%s)',
    async (language) => {
      const page = await openPage(session, {
        bridge: OFFLINE,
        storage: { i18nextLng: language },
        context: { viewport: { width: 1000, height: 700 } },
      });
      // Only the direction matters here: the Arabic texts are kept English so the checks can name things.
      await page.route('**/locales/ar-AR/translation.toml', (route) =>
        route.fulfill({ status: 200, body: '', contentType: 'application/toml' }),
      );
      await page.goto(session.baseUrl);
      const tabs = page.getByRole('radiogroup', { name: 'Switch workspace view' });
      await tabs.waitFor();
      await page
        .getByRole('navigation', { name: 'Quick access' })
        .getByRole('button', { name: 'Config' })
        .waitFor();
      expect(await page.evaluate(() => document.documentElement.dir)).toBe(
        language === 'ar-AR' ? 'rtl' : 'ltr',
      );

      await tabs.getByText('Tools').click();
      await page.waitForFunction(
        () => document.querySelector('.vq-narrow')?.getAttribute('data-view') === 'tools',
      );
      await page.locator('input[data-vq-file-input]').setInputFiles({
        name: 'report.pdf',
        mimeType: 'application/pdf',
        buffer: Buffer.from('%PDF-1.4\n%%EOF\n'),
      });
      await page.waitForFunction(
        () => document.querySelector('.vq-narrow')?.getAttribute('data-view') === 'workspace',
      );
      // The slider really shows the workspace, in either reading direction.
      await page.waitForFunction(() => {
        const slider = document.querySelector('.vq-slider');
        return slider !== null && Math.abs(slider.scrollLeft) >= slider.clientWidth / 2;
      });
      expect((await waitForOpenFiles(page, 1)).map((entry) => entry.name)).toEqual(['report.pdf']);
      await page.context().close();
    },
  );
});

describe("administrator's notice", () => {
  it('keeps unsafe links from the shell and ignores Escape', async () => {
    const { server, bridge } = await serverWith({
      loginDisclaimer: {
        enabled: true,
        showInAnonymousMode: true,
        content:
          '# Terms\n\n[Evil](javascript:alert(1)) and [Site](https://example.org/terms)\n\n| a | b |\n|---|---|\n| 1 | 2 |',
      },
    });
    try {
      const page = await openPage(session, { bridge });
      await page.goto(session.baseUrl);
      const dialog = page.getByRole('dialog', { name: 'Login Agreement' });
      await dialog.waitFor();
      await dialog.getByRole('cell', { name: '2' }).waitFor();

      await dialog.getByText('Evil').click();
      await page.keyboard.press('Escape');
      await dialog.getByText('Site').click();
      await page.waitForFunction(() => (window.__fakeBridge?.callsOf('plugin:shell|open').length ?? 0) > 0);
      expect(await bridgeCalls(page, 'plugin:shell|open')).toEqual([{ path: 'https://example.org/terms' }]);
      expect(await dialog.isVisible()).toBe(true);
      expect(page.url()).toBe(`${session.baseUrl}/`);

      await dialog.getByRole('button', { name: 'Accept' }).click();
      await dialog.waitFor({ state: 'hidden' });
      expect(await page.evaluate(() => sessionStorage.getItem('loginAgreementAccepted'))).toBe('anon');
      await page.context().close();
    } finally {
      await server.close();
    }
  });
});

describe('reloads', () => {
  it('opens the shortcut block of the general settings again after a reload at /settings/hotkeys', async () => {
    const page = await openPage(session, {
      bridge: OFFLINE,
      context: { viewport: { width: 1280, height: 600 } },
    });
    await page.goto(`${session.baseUrl}/settings/hotkeys`);
    await page.reload();
    await page.waitForURL(`${session.baseUrl}/settings/general#hotkeys`);
    const toggle = page.getByRole('button', { name: 'Keyboard Shortcuts' });
    await page.waitForFunction(
      () => document.querySelector('#hotkeys button')?.getAttribute('aria-expanded') === 'true',
    );
    await toggle.waitFor();
    await page.waitForFunction(() => {
      const block = document.getElementById('hotkeys');
      const box = block?.getBoundingClientRect();
      return box !== undefined && box.top >= 0 && box.top < window.innerHeight;
    });
    await page.context().close();
  });

  it('shows the requested manual page again after a reload at /docs#install/server', async () => {
    const page = await openPage(session, { bridge: OFFLINE });
    await page.goto(`${session.baseUrl}/docs#install/server`);
    await page.getByRole('heading', { name: 'Processing server' }).waitFor();
    await page.reload();
    await page.getByRole('heading', { name: 'Processing server' }).waitFor();
    await page
      .getByRole('complementary', { name: 'On this page' })
      .getByText('Use a shared server')
      .waitFor();
    expect(await page.evaluate(() => document.querySelector('h2#use-a-shared-server') !== null)).toBe(true);
    await page.goto(`${session.baseUrl}/docs#no/such/page`);
    await page.getByRole('heading', { name: 'Getting started' }).waitFor();
    await page.context().close();
  });
});
