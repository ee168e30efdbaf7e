import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, it } from 'vitest';

import { openPage, startSession, type Session } from './support/browser';

let session: Session;
let page: Page;

beforeAll(async () => {
  session = await startSession();
  page = await openPage(session);
  await page.goto(`${session.baseUrl}/e2e/harness.html`);
  await page.waitForFunction(() => Boolean(window.vqHarness));
});
afterAll(() => session?.close());

async function runCheck(name: string): Promise<void> {
  const outcome = await page.evaluate((check) => window.vqHarness!.runCheck(check), name);
  if (!outcome.ok) throw new Error(`${name}: ${outcome.error}`);
}

describe('page tools that work in the browser', () => {
  it.each([
    'adjustContrastKeepsOrderPagesAndSizes',
    'adjustContrastFailsTheRunWhenAPageGetsNoCanvas',
    'removeAnnotationsKeepsPages',
    'removeAnnotationsNamesTheBrokenFile',
    'autoRotateTurnsOnlyTheReportedPages',
  ])('%s', async (name) => {
    await runCheck(name);
  });
});
