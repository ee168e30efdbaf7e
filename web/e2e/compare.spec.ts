import { PDFDocument, rgb, StandardFonts } from 'pdf-lib';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { openPage, startSession, type Session } from './support/browser';
import { standinBinary, startStandin, type StandinServer } from './support/standinServer';

const binary = standinBinary();
// Rendering and comparing pages on a loaded machine takes a while; a broken build never finishes.
const RUN_LIMIT_MS = 120_000;
let session: Session;
let standin: StandinServer;

interface Line {
  text: string;
  red?: boolean;
}

/** A PDF with the given lines per page, in Helvetica. */
async function pdf(pages: Line[][]): Promise<string> {
  const document = await PDFDocument.create();
  const font = await document.embedFont(StandardFonts.Helvetica);
  for (const lines of pages) {
    const page = document.addPage([400, 300]);
    lines.forEach((line, index) =>
      page.drawText(line.text, {
        x: 30,
        y: 250 - index * 40,
        size: 16,
        font,
        color: line.red ? rgb(0.9, 0, 0) : rgb(0, 0, 0),
      }),
    );
  }
  return Buffer.from(await document.save()).toString('base64');
}

const ORIGINAL: Line[][] = [
  [{ text: 'Opening page of the report.' }],
  [{ text: 'The budget is fixed at forty units.' }],
  [{ text: 'Closing words stay as they are.' }],
];
const EDITED: Line[][] = [
  [{ text: 'Opening page of the report.' }],
  [{ text: 'The budget is fixed at fifty units.' }],
  [{ text: 'Closing words stay as they are.' }],
];

beforeAll(async () => {
  if (!binary) throw new Error('The stand-in server binary is missing; build it or set VQ_STANDIN_BINARY');
  session = await startSession();
  standin = await startStandin(binary, new URL(session.baseUrl).origin);
});
afterAll(async () => {
  await standin?.close();
  await session?.close();
});

async function openCompare(files: Record<string, string>): Promise<Page> {
  const page = await openPage(session, {
    bridge: {
      responses: { start_backend: { value: 'Backend started' }, get_backend_port: { value: standin.port } },
      files,
      openedFiles: Object.keys(files),
    },
  });
  page.setDefaultTimeout(RUN_LIMIT_MS);
  await page.goto(`${session.baseUrl}/compare`);
  await page.getByTestId('compare-panel').waitFor();
  await page.waitForFunction(() => {
    const value = (id: string) => document.querySelector<HTMLInputElement>(`[data-testid="${id}"]`)?.value;
    return value('compare-base-slot') === 'original.pdf' && value('compare-comparison-slot') === 'edited.pdf';
  });
  return page;
}

async function runCompare(page: Page): Promise<void> {
  await page.waitForFunction(
    () => !document.querySelector<HTMLButtonElement>('[data-testid="compare-run"]')?.disabled,
  );
  await page.getByTestId('compare-run').click();
}

const changeTexts = (page: Page, list: string) =>
  page.locator(`[data-testid="${list}"] [data-testid="compare-change"] p:first-child`).allTextContents();

const highlightedPages = (page: Page) =>
  page.evaluate(() =>
    [...document.querySelectorAll('[data-testid="compare-pane"]')].map((pane) =>
      [...pane.querySelectorAll<HTMLElement>('[data-compare-page]')]
        .filter((element) => element.querySelector('[data-testid="compare-highlight"]'))
        .map((element) => Number(element.dataset.comparePage)),
    ),
  );

const pixelPages = (page: Page) =>
  page.evaluate(() =>
    [...document.querySelectorAll<HTMLElement>('[data-testid="compare-pixel-page"]')].map((element) => ({
      page: Number(element.dataset.page),
      changed: Number(element.dataset.diffPixels) > 0,
      badges: [...element.querySelectorAll('.mantine-Badge-label')].map((badge) => badge.textContent),
      images: [...element.querySelectorAll('img')].map((image) => image.src),
    })),
  );

async function choosePixelMode(page: Page): Promise<void> {
  await page.getByTestId('compare-mode').getByText('Pixel').click();
  await page.getByTestId('compare-dpi').waitFor();
}

describe('Compare in the browser', () => {
  it(
    'compares by words, marks the changes on their pages, and swaps the roles',
    async () => {
      const page = await openCompare({
        '/home/u/original.pdf': await pdf(ORIGINAL),
        '/home/u/edited.pdf': await pdf(EDITED),
      });
      await runCompare(page);
      await page.getByTestId('compare-text-view').waitFor();
      expect(await changeTexts(page, 'compare-deletions')).toEqual(['forty']);
      expect(await changeTexts(page, 'compare-additions')).toEqual(['fifty']);
      expect(await highlightedPages(page)).toEqual([[2], [2]]);
      expect(await page.getByTestId('compare-total-removed').textContent()).toBe('1 removed');
      expect(await page.getByTestId('compare-total-added').textContent()).toBe('1 added');
      expect(await page.getByTestId('compare-status').getAttribute('data-status')).toBe('complete');
      await page.waitForFunction(() => document.querySelectorAll('[data-rendered="true"]').length === 6);
      // In a 1280 px window each page preview takes its pane's width, wide enough to read:
      // the lists of changes lie under the panes instead of beside them.
      await page.setViewportSize({ width: 1280, height: 800 });
      const narrowest = () =>
        page.evaluate(() =>
          Math.min(
            ...[...document.querySelectorAll<HTMLElement>('[data-compare-page]')].map(
              (element) => element.getBoundingClientRect().width,
            ),
          ),
        );
      await expect.poll(narrowest).toBeGreaterThanOrEqual(260);
      const widths = await page.evaluate(() =>
        [...document.querySelectorAll<HTMLElement>('[data-testid="compare-pane"]')].map((pane) => ({
          pane: pane.clientWidth,
          pages: [...pane.querySelectorAll<HTMLElement>('[data-compare-page]')].map(
            (element) => element.getBoundingClientRect().width,
          ),
        })),
      );
      for (const { pane, pages } of widths)
        for (const width of pages) expect(width).toBeLessThanOrEqual(pane);

      await page.getByTestId('compare-swap').click();
      await page.getByTestId('compare-confirm').click();
      await page.waitForFunction(
        () =>
          document.querySelector('[data-testid="compare-deletions"] [data-testid="compare-change"] p')
            ?.textContent === 'fifty',
      );
      expect(await changeTexts(page, 'compare-additions')).toEqual(['forty']);
      const slots = await page.evaluate(() =>
        ['compare-base-slot', 'compare-comparison-slot'].map(
          (id) => document.querySelector<HTMLInputElement>(`[data-testid="${id}"]`)?.value,
        ),
      );
      expect(slots).toEqual(['edited.pdf', 'original.pdf']);
      await page.context().close();
    },
    RUN_LIMIT_MS,
  );

  it(
    'compares by pixels: an extra page is one-sided, a recoloured word changes only its page',
    async () => {
      const recoloured: Line[][] = [
        ORIGINAL[0]!,
        [{ text: 'The budget is fixed at forty units.', red: true }],
        ORIGINAL[2]!,
        [{ text: 'An appendix only the edited copy has.' }],
      ];
      const page = await openCompare({
        '/home/u/original.pdf': await pdf(ORIGINAL),
        '/home/u/edited.pdf': await pdf(recoloured),
      });
      await choosePixelMode(page);
      await runCompare(page);
      await page.getByTestId('compare-pixel-view').waitFor();
      const pages = await pixelPages(page);
      expect(pages.map(({ page: number, changed }) => [number, changed])).toEqual([
        [1, false],
        [2, true],
        [3, false],
        [4, true],
      ]);
      expect(pages[3]!.badges).toContain('Missing in original');
      expect(await page.getByTestId('compare-warning').textContent()).toBe(
        'Page count mismatch: original has 3 page(s), edited has 4. Extra pages are shown one-sided and marked as fully removed/added.',
      );
      expect(await page.getByTestId('compare-pixel-summary').textContent()).toContain('2 / 4 pages changed');

      // A reset lets go of the images: their addresses no longer load.
      const urls = pages.flatMap((entry) => entry.images);
      expect(urls.length).toBeGreaterThan(0);
      const loads = (addresses: string[]) =>
        page.evaluate(
          (list) =>
            Promise.all(
              list.map((url) =>
                fetch(url).then(
                  () => true,
                  () => false,
                ),
              ),
            ),
          addresses,
        );
      expect(await loads(urls)).toEqual(urls.map(() => true));
      await page.getByTestId('compare-threshold').fill('0.3');
      await page.getByTestId('compare-pixel-view').waitFor({ state: 'detached' });
      expect(await loads(urls)).toEqual(urls.map(() => false));
      await page.context().close();
    },
    RUN_LIMIT_MS,
  );

  it(
    'stops a running pixel comparison: cancelled, no message, no worker left',
    async () => {
      const many = Array.from({ length: 40 }, (_, index) => [
        { text: `Page ${index + 1} of a long document.` },
      ]);
      const page = await openCompare({
        '/home/u/original.pdf': await pdf(many),
        '/home/u/edited.pdf': await pdf(many),
      });
      await choosePixelMode(page);
      await page.getByTestId('compare-dpi').fill('300');
      // The comparison's own workers: the application's PDF engine worker stays for its life.
      const comparing = () => page.workers().filter((worker) => !/engineWorker/.test(worker.url())).length;
      await runCompare(page);
      await expect.poll(comparing, { timeout: 20_000 }).toBeGreaterThan(0);
      await page.waitForFunction(
        () =>
          document.querySelector('[data-testid="compare-status"]')?.getAttribute('data-status') ===
          'analyzing',
      );
      await page.getByTestId('compare-cancel').click();
      await page.waitForFunction(
        () =>
          document.querySelector('[data-testid="compare-status"]')?.getAttribute('data-status') ===
          'cancelled',
      );
      expect(await page.getByTestId('compare-error').count()).toBe(0);
      await expect.poll(comparing, { timeout: 20_000 }).toBe(0);
      await page.context().close();
    },
    RUN_LIMIT_MS,
  );
});
