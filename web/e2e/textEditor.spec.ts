import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { openPage, startSession, type Session } from './support/browser';

let session: Session;
let page: Page;
const foreignRequests: string[] = [];

beforeAll(async () => {
  session = await startSession();
  page = await openPage(session);
  page.on('request', (request) => {
    const url = request.url();
    if (!url.startsWith(`${session.baseUrl}/`) && !url.startsWith('blob:') && !url.startsWith('data:'))
      foreignRequests.push(url);
  });
  await page.goto(`${session.baseUrl}/e2e/harness.html`);
  await page.waitForFunction(() => Boolean(window.vqHarness));
});
afterAll(async () => {
  await page?.context().close();
  await session?.close();
});

describe('text editor core in Chromium', () => {
  it.each(['textEditorMeasuresWithCanvas', 'textEditorSaveRoad', 'textEditorUnicodeFallbackAndFaces'])(
    '%s',
    async (name) => {
      const outcome = await page.evaluate((check) => window.vqHarness!.runCheck(check), name);
      expect(outcome).toMatchObject({ ok: true });
    },
  );

  it('reaches nothing outside the page origin', () => {
    expect(foreignRequests).toEqual([]);
  });
});
