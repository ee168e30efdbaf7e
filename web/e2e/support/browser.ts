import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { chromium, type Browser, type BrowserContextOptions, type Page } from 'playwright-core';

import { installFakeBridge, type FakeBridgeConfig } from '../../src/testing/fakeBridge';
import { startStaticServer } from './staticServer';

const CHROMIUM = process.env.VQ_CHROMIUM ?? '/usr/bin/chromium';
const FLAGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--no-first-run',
  '--disable-sync',
];
// Every new context opens a browser window whose address bar preloads its suggestion popups
// as pages of their own: about 4 s of processor time per context that no check looks at.
const UNUSED_FEATURES = ['WebUIOmniboxPopup', 'WebUIOmniboxAimPopup'];
// VQ_E2E_DIST: another build, e.g. a baseline a benchmark compares against.
const DIST = process.env.VQ_E2E_DIST ?? fileURLToPath(new URL('../../dist-e2e', import.meta.url));

export interface Session {
  browser: Browser;
  baseUrl: string;
  /** Serves `bytes` at `path` on the page's own origin and answers the address. */
  serve(path: string, bytes: Uint8Array): string;
  close(): Promise<void>;
}

interface PlaywrightInternals {
  server: {
    createPlaywright(options: { sdkLanguage: string }): {
      chromium: {
        defaultArgs(
          options: { headless: boolean; args: string[] },
          persistent: boolean,
          profile: string,
        ): Promise<string[]>;
      };
    };
  };
}

/**
 * Playwright's own switch of disabled features and that switch with ours added. Chromium heeds
 * only the last such switch, so ours alone would turn Playwright's back on; its list is read
 * from the installed Playwright, which has no public way to give it.
 */
async function disabledFeatures(): Promise<{ playwright: string; merged: string }> {
  const internals = createRequire(import.meta.url)('playwright-core/lib/coreBundle') as PlaywrightInternals;
  const defaults = await internals.server
    .createPlaywright({ sdkLanguage: 'javascript' })
    .chromium.defaultArgs({ headless: true, args: [] }, false, '/nonexistent');
  const playwright = defaults.find((arg) => arg.startsWith('--disable-features='));
  if (!playwright)
    throw new Error("Playwright's default switches no longer disable features: see UNUSED_FEATURES");
  return { playwright, merged: `${playwright},${UNUSED_FEATURES.join(',')}` };
}

/** `flags`: more Chromium switches, e.g. a fake camera. */
export async function startSession(flags: readonly string[] = []): Promise<Session> {
  const server = await startStaticServer(DIST);
  if (flags.some((flag) => flag.startsWith('--disable-features=')))
    throw new Error('A second feature switch would undo the first: add the features to UNUSED_FEATURES');
  const features = await disabledFeatures();
  const browser = await chromium.launch({
    executablePath: CHROMIUM,
    args: [...FLAGS, features.merged, ...flags],
    ignoreDefaultArgs: [features.playwright],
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
