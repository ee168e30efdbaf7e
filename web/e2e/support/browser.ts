import { fileURLToPath } from 'node:url';
import { chromium, type Browser, type BrowserContextOptions, type Page } from 'playwright-core';

import { installFakeBridge, type FakeBridgeConfig } from '../../src/testing/fakeBridge';
import { startStaticServer } from './staticServer';

// Chromium's headless shell: the checks need a page and its engine, never a browser window.
// The full browser in headless mode still builds a window per context, with its address
// bar and that bar's popups as pages of their own: about a second of processor time per
// context against under half that here, and a quarter off each page of the application.
const CHROMIUM = process.env.VQ_CHROMIUM ?? '/usr/bin/chromium-headless-shell';
const FLAGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--no-first-run',
  '--disable-sync',
];
// VQ_E2E_DIST: another build, e.g. a baseline a benchmark compares against.
const DIST = process.env.VQ_E2E_DIST ?? fileURLToPath(new URL('../../dist-e2e', import.meta.url));

export interface Session {
  browser: Browser;
  baseUrl: string;
  /** Serves `bytes` at `path` on the page's own origin and answers the address. */
  serve(path: string, bytes: Uint8Array): string;
  close(): Promise<void>;
}

/** `flags`: more Chromium switches, e.g. a fake camera. */
export async function startSession(flags: readonly string[] = []): Promise<Session> {
  const server = await startStaticServer(DIST);
  const browser = await chromium.launch({
    executablePath: CHROMIUM,
    args: [...FLAGS, ...flags],
    headless: true,
  });
  return {
    browser,
    baseUrl: server.url,
    serve: server.serve,
    close: async () => {
      await browser.close();
      await server.close();
    },
  };
}

export interface PageSetup {
  bridge?: FakeBridgeConfig;
  storage?: Record<string, string>;
  context?: BrowserContextOptions;
  /** Run before any page script, after the bridge (e.g. an observer that must see the page's start). */
  script?: string;
}

/** A fresh page with the fake shell bridge and the given local storage, set before any page script. */
export async function openPage(session: Session, setup: PageSetup = {}): Promise<Page> {
  const context = await session.browser.newContext(setup.context);
  await context.addInitScript({
    content: `(${installFakeBridge.toString()})(${JSON.stringify(setup.bridge ?? {})});`,
  });
  if (setup.storage) {
    await context.addInitScript((entries: Record<string, string>) => {
      if (sessionStorage.getItem('vq-test-seeded')) return;
      sessionStorage.setItem('vq-test-seeded', '1');
      for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
    }, setup.storage);
  }
  if (setup.script) await context.addInitScript({ content: setup.script });
  return context.newPage();
}

export function bridgeCalls(page: Page, cmd: string): Promise<unknown[]> {
  return page.evaluate((name) => window.__fakeBridge?.callsOf(name).map((call) => call.args) ?? [], cmd);
}
