import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { openPage, startSession, type Session } from './support/browser';

let session: Session;
beforeAll(async () => {
  session = await startSession();
});
afterAll(() => session?.close());

const CHECKS = [
  'pdfiumSharesOneDocumentPerBuffer',
  'pdfiumOpenErrors',
  'pdfiumSaveAndPageOperations',
  'pdfjsReadsCjkTextWithCmaps',
  'passwordCheckWithPdfjs',
  'metadataOfRotatedAndProtectedFiles',
  'largePdfReadsOnlyItsHead',
  'exifTurnedImageThumbnail',
  'addedFilesGetTheirThumbnails',
  'pageThumbnailServiceRendersChosenPages',
];

interface HarnessPage {
  page: Page;
  consoleLines: string[];
  foreignRequests: string[];
}

/** The harness page, recording console lines and every request that leaves its origin. */
async function openHarness(prepare?: (page: Page) => Promise<void>): Promise<HarnessPage> {
  const page = await openPage(session);
  const consoleLines: string[] = [];
  const foreignRequests: string[] = [];
  page.on('console', (message) => consoleLines.push(message.text()));
  page.on('request', (request) => {
    const url = request.url();
    if (!url.startsWith(`${session.baseUrl}/`) && !url.startsWith('blob:') && !url.startsWith('data:')) {
      foreignRequests.push(url);
    }
  });
  await prepare?.(page);
  await page.goto(`${session.baseUrl}/e2e/harness.html`);
  await page.waitForFunction(() => Boolean(window.vqHarness));
  return { page, consoleLines, foreignRequests };
}

async function runCheck(page: Page, name: string): Promise<unknown> {
  const outcome = await page.evaluate((check) => window.vqHarness!.runCheck(check), name);
  if (!outcome.ok) throw new Error(`${name}: ${outcome.error}`);
  return outcome.value;
}

describe('engine checks in Chromium', () => {
  let harness: HarnessPage;
  beforeAll(async () => {
    harness = await openHarness();
  });
  afterAll(async () => {
    expect(harness.foreignRequests).toEqual([]);
    await harness.page.context().close();
  });

  it('runs every engine check of the harness', async () => {
    // The harness also carries other modules' checks; their own suites run those.
    const engineNames = await harness.page.evaluate(() => window.vqHarness!.checkGroups.engines!);
    expect([...engineNames].sort()).toEqual([...CHECKS].sort());
  });

  it.each(CHECKS)('%s', async (name) => {
    await runCheck(harness.page, name);
  });

  it('compiled PDFium by streaming', () => {
    expect(
      harness.consoleLines.filter((line) => /compileStreaming failed|WASM compilation failed/.test(line)),
    ).toEqual([]);
  });
});

it('loads PDFium through the buffer fallback when the wasm comes as octet-stream', async () => {
  const harness = await openHarness(async (page) => {
    await page.route(/\/assets\/pdfium-[\w-]+\.wasm$/, async (route) => {
      const response = await route.fetch();
      await route.fulfill({ response, headers: { 'content-type': 'application/octet-stream' } });
    });
  });
  await runCheck(harness.page, 'pdfiumSharesOneDocumentPerBuffer');
  expect(
    harness.consoleLines.some((line) =>
      line.includes('WASM compileStreaming failed, falling back to ArrayBuffer:'),
    ),
  ).toBe(true);
  expect(harness.consoleLines.some((line) => line.includes('WASM compilation failed'))).toBe(false);
  expect(harness.foreignRequests).toEqual([]);
  await harness.page.context().close();
});
