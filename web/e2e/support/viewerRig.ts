import type { Page } from 'playwright-core';
import { afterAll, beforeAll } from 'vitest';

import { openPage, startSession, type Session } from './browser';
import { startFakeProcessingServer } from './fakeProcessingServer';

/**
 * How long a freshly opened viewer may take to draw its first page: it starts the engine's
 * worker, compiles PDFium and opens the file, each several times slower while the machine's
 * every core is busy (over 30 s at a load of 57 on 8 cores).
 */
export const FIRST_PAGE_MS = 90_000;

export interface BrowserAndServer {
  readonly session: Session;
  readonly server: Awaited<ReturnType<typeof startFakeProcessingServer>>;
}

/** A browser and a fake processing server, started once for the whole file. */
export function browserAndServer(): BrowserAndServer {
  let session: Session;
  let server: BrowserAndServer['server'];
  beforeAll(async () => {
    session = await startSession();
    server = await startFakeProcessingServer({});
  });
  afterAll(async () => {
    await server?.close();
    await session?.close();
  });
  return {
    get session() {
      return session;
    },
    get server() {
      return server;
    },
  };
}

/**
 * A browser and a fake processing server for the whole file, and a page that opens one
 * handed-over PDF in the viewer. `beforeLoad` runs before the app starts, for listeners.
 */
export function viewerRig() {
  const rig = browserAndServer();
  return {
    async open(name: string, base64: string, beforeLoad?: (page: Page) => void): Promise<Page> {
      const page = await openPage(rig.session, {
        bridge: {
          files: { [`/tmp/${name}`]: base64 },
          openedFiles: [`/tmp/${name}`],
          responses: {
            start_backend: { value: 'Backend started' },
            get_backend_port: { value: rig.server.port },
          },
        },
        context: { viewport: { width: 1280, height: 900 } },
      });
      beforeLoad?.(page);
      await page.goto(rig.session.baseUrl);
      await page
        .locator('.vq-page[data-page-index="0"] .vq-page-canvas-host[data-rendered]')
        .waitFor({ timeout: FIRST_PAGE_MS });
      return page;
    },
  };
}
