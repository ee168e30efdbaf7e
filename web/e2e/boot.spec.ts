import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { bridgeCalls, openPage, startSession, type Session } from './support/browser';
import { startFakeProcessingServer } from './support/fakeProcessingServer';

let session: Session;
beforeAll(async () => {
  session = await startSession();
});
afterAll(() => session?.close());

const preloads = () =>
  [...document.querySelectorAll<HTMLLinkElement>('link[rel="preload"][as="fetch"]')].map(
    (link) => new URL(link.href).pathname,
  );

describe('page boot', () => {
  it.each([
    ['de-DE', ['/locales/en-US/translation.toml', '/locales/de-DE/translation.toml']],
    ['en-US', ['/locales/en-US/translation.toml']],
    ['', ['/locales/en-US/translation.toml']],
    ['de1', ['/locales/en-US/translation.toml']],
    ['abcdefghijklm', ['/locales/en-US/translation.toml']],
  ])('stored language %j preloads %j', async (code, expected) => {
    const page = await openPage(session, { storage: { i18nextLng: code } });
    await page.goto(session.baseUrl);
    expect(await page.evaluate(preloads)).toEqual(expected);
    await page.context().close();
  });

  it("fetches each of the frame's styles once, the early fetch reused by the loader", async () => {
    const page = await openPage(session);
    await page.goto(session.baseUrl);
    await page.locator('.vq-frame .vq-workbench').waitFor();
    const styles = await page.evaluate(() =>
      performance
        .getEntriesByType('resource')
        .map((entry) => new URL(entry.name).pathname)
        .filter((name) => name.endsWith('.css')),
    );
    expect(styles.length).toBeGreaterThan(0);
    expect(styles.filter((name, index) => styles.indexOf(name) !== index)).toEqual([]);
    await page.context().close();
  });

  it('applies a stored dark theme before the bundle runs', async () => {
    const page = await openPage(session, {
      storage: { tarnwellpdf_preferences: JSON.stringify({ theme: 'dark' }) },
      context: { colorScheme: 'light' },
    });
    // Without the bundle only the page's inline boot scripts can have set the theme.
    await page.route('**/assets/*.js', (route) => route.abort());
    await page.goto(session.baseUrl);
    const root = await page.evaluate(() => {
      const html = document.documentElement;
      return ['data-theme', 'data-app-theme', 'data-accent', 'data-mantine-color-scheme'].map((name) =>
        html.getAttribute(name),
      );
    });
    expect(root).toEqual(['dark', 'custom', 'default', 'dark']);
    await page.context().close();
  });

  it('boots at a nested address, names its window and starts the server once', async () => {
    const server = await startFakeProcessingServer({ appNameNavbar: 'Tarnwell Test' });
    try {
      const page = await openPage(session, {
        bridge: {
          responses: {
            start_backend: { value: 'Backend started' },
            get_backend_port: { sequence: [{ value: null }, { value: server.port }] },
          },
        },
      });
      await page.goto(`${session.baseUrl}/settings/general`);
      await page.getByRole('heading', { name: 'General' }).waitFor();
      // The settings page keeps the page's own title; the main view names the server's application.
      expect(await page.title()).toBe('Vasten Quire — Private PDF Workbench');
      await page.getByRole('button', { name: 'Editor' }).click();
      await page.waitForFunction(() => document.title === 'Tarnwell Test');
      expect(await bridgeCalls(page, 'start_backend')).toHaveLength(1);
      expect(await bridgeCalls(page, 'get_backend_port')).toHaveLength(2);
      // The window was named once, after the page as it was then, not after the application.
      expect(await bridgeCalls(page, 'plugin:window|set_title')).toEqual([
        { label: 'main', value: 'Vasten Quire — Private PDF Workbench' },
      ]);
      const configReads = server.requests.filter(
        (r) => r.url === '/api/v1/config/app-config' && r.method === 'GET',
      );
      expect(configReads.length).toBeGreaterThanOrEqual(2);
      expect(configReads.at(-1)?.browserId).toMatch(/^[0-9a-f-]{36}$/);
      // Native decorations on Linux: the page draws no title bar.
      expect(await page.locator('.native-titlebar').count()).toBe(0);
      await page.context().close();
    } finally {
      await server.close();
    }
  });
});
