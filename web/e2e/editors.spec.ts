import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, it } from 'vitest';

import { openPage, startSession, type Session } from './support/browser';

let session: Session;
beforeAll(async () => {
  session = await startSession();
});
afterAll(() => session?.close());

describe('page editor document build with PDFium', () => {
  let page: Page;
  beforeAll(async () => {
    page = await openPage(session);
    await page.goto(`${session.baseUrl}/e2e/harness.html`);
    await page.waitForFunction(() => Boolean(window.vqHarness));
  });
  afterAll(() => page?.context().close());

  it.each([
    'pageEditorBuildsOrderTurnsBlanksAndRepeats',
    'pageEditorNamesAPageNoLongerInItsFile',
    'pageEditorKeepsSharedResourcesOnce',
  ])('%s', async (name) => {
    const outcome = await page.evaluate((check) => window.vqHarness!.runCheck(check), name);
    if (!outcome.ok) throw new Error(`${name}: ${outcome.error}`);
  });
});
