import { PDFDocument, StandardFonts } from 'pdf-lib';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import type { ThumbnailProbe } from '../src/pageEditor/ui/thumbnailProbe';
import { openPage, startSession, type Session } from './support/browser';

const LATER = { timeout: 60_000, interval: 100 };
let session: Session;
beforeAll(async () => {
  session = await startSession();
});
afterAll(() => session?.close());

async function longPdf(pages: number): Promise<string> {
  const document = await PDFDocument.create();
  const font = await document.embedFont(StandardFonts.Helvetica);
  for (let index = 0; index < pages; index += 1) {
    const page = document.addPage([300, 400]);
    page.drawText(`page ${index + 1}`, { x: 30, y: 340, size: 28, font });
  }
  return Buffer.from(await document.save()).toString('base64');
}

const probe = (page: Page) =>
  page.evaluate(
    (): ThumbnailProbe => window.__vqThumbnailProbe ?? { inFlight: 0, maxInFlight: 0, started: [] },
  );

/** The page number in a loaded thumbnail's key ("{file}@{content}#{page}"). */
const pageOf = (key: string) => Number(key.slice(key.lastIndexOf('#') + 1));

/** Source page numbers of the tiles showing a picture. */
const pictured = (page: Page) =>
  page.evaluate(() =>
    [...document.querySelectorAll<HTMLElement>('[data-page-id]')]
      .filter((tile) => tile.querySelector('img'))
      .map((tile) => Number(tile.dataset.sourcePage)),
  );

/** Source page numbers of the tiles in the scroll area's view (or `margin` px around it), in order. */
const inView = (page: Page, margin = 0) =>
  page.evaluate((margin) => {
    const view = document.querySelector('.vq-pe-scroll')!.getBoundingClientRect();
    return [...document.querySelectorAll<HTMLElement>('[data-page-id]')]
      .filter((tile) => {
        const box = tile.getBoundingClientRect();
        // As the page editor counts it: a tile touching the view is in it.
        return box.bottom >= view.top - margin && box.top <= view.bottom + margin;
      })
      .map((tile) => Number(tile.dataset.sourcePage));
  }, margin);

const scrollTo = (page: Page, fraction: number) =>
  page.evaluate((to) => {
    const area = document.querySelector('.vq-pe-scroll')!;
    area.scrollTop = (area.scrollHeight - area.clientHeight) * to;
  }, fraction);

const sorted = (numbers: number[]) => [...numbers].sort((a, b) => a - b);

describe('page editor thumbnails of a 300-page file', () => {
  it('never has more than 12 in flight while it opens and scrolls, and loads the view before the margin', async () => {
    const page = await openPage(session, {
      bridge: {
        responses: { start_backend: { value: 'Backend started' } },
        files: { '/docs/long.pdf': await longPdf(300) },
        openedFiles: ['/docs/long.pdf'],
      },
      context: { viewport: { width: 1400, height: 1000 } },
    });
    await page.goto(session.baseUrl);
    await page.locator('[data-tool-id="multiTool"] .vq-tool-button').click();
    await page.locator('[data-page-id][data-source-page="1"]').waitFor({ timeout: 60_000 });
    const first = await inView(page);
    // More tiles in view than the limit, so the limit is reached at once.
    expect(first.length).toBeGreaterThan(12);
    await expect.poll(async () => sorted(await pictured(page)).slice(0, first.length), LATER).toEqual(first);
    expect(sorted((await probe(page)).started.slice(0, first.length).map(pageOf))).toEqual(first);
    // The margin's pictures start a moment after the view's: on a busy machine one could
    // otherwise start only after the jump below and be counted as the jump's.
    await expect
      .poll(async () => {
        const [near, shown] = [await inView(page, 300), await pictured(page)];
        return near.every((number) => shown.includes(number));
      }, LATER)
      .toBe(true);
    await expect.poll(async () => (await probe(page)).inFlight, LATER).toBe(0);

    // Halfway down, the tiles above the view come first in the page but not in the loading.
    const before = (await probe(page)).started.length;
    await scrollTo(page, 0.5);
    await expect.poll(async () => (await probe(page)).started.length, LATER).toBeGreaterThan(before);
    const middle = await inView(page);
    await expect
      .poll(async () => {
        const shown = await pictured(page);
        return middle.every((number) => shown.includes(number));
      }, LATER)
      .toBe(true);
    const started = (await probe(page)).started.slice(before, before + middle.length).map(pageOf);
    expect(sorted(started)).toEqual(middle);

    // Jumps of several screens, each before the last one's pictures arrived, then the end.
    for (const fraction of [0.65, 0.8, 1]) {
      const asked = (await probe(page)).started.length;
      await scrollTo(page, fraction);
      await expect.poll(async () => (await probe(page)).started.length, LATER).toBeGreaterThan(asked);
    }
    await page.locator('[data-page-id][data-source-page="300"] img').waitFor({ timeout: 60_000 });
    await expect.poll(async () => (await probe(page)).inFlight, LATER).toBe(0);
    const seen = await probe(page);
    expect(seen.maxInFlight).toBe(12);
    // Passed-over screens asked for little: nowhere near every page.
    expect(seen.started.length).toBeLessThan(200);
    await page.context().close();
  }, 180_000);
});

describe('the page editor as a user first meets it', () => {
  it.each([1280, 1500])(
    'at %i px: the selection hint is whole, wrapped pages fill the lane, and disabled tools say what they do',
    async (width) => {
      const page = await openPage(session, {
        bridge: {
          responses: { start_backend: { value: 'Backend started' } },
          files: { '/docs/twelve.pdf': await longPdf(12) },
          openedFiles: ['/docs/twelve.pdf'],
        },
        context: { viewport: { width, height: 900 } },
      });
      await page.goto(session.baseUrl);
      await page.locator('[data-tool-id="multiTool"] .vq-tool-button').click();
      await page.locator('[data-page-id][data-source-page="12"]').waitFor({ timeout: 60_000 });

      // The placeholder fits its field: measured in the field's own font.
      const hint = await page.evaluate(() => {
        const input = document.querySelector<HTMLInputElement>('.vq-pe-toolbar input')!;
        const style = getComputedStyle(input);
        const context = document.createElement('canvas').getContext('2d')!;
        context.font = `${style.fontSize} ${style.fontFamily}`;
        const room = input.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
        return { text: context.measureText(input.placeholder).width, room };
      });
      expect(hint.text).toBeLessThanOrEqual(hint.room);

      // One file's pages wrap into rows spread over the lane: no column's worth of empty room.
      const lane = await page.evaluate(() => {
        const box = document.querySelector('.vq-pe-lane')!.getBoundingClientRect();
        const tiles = [...document.querySelectorAll('.vq-pe-lane [data-page-id]')].map((tile) =>
          tile.getBoundingClientRect(),
        );
        const firstRow = tiles.filter((tile) => Math.abs(tile.top - tiles[0]!.top) < 1);
        return {
          left: firstRow[0]!.left - box.left,
          right: box.right - firstRow.at(-1)!.right,
          tile: firstRow[0]!.width,
          columns: firstRow.length,
        };
      });
      expect(lane.columns).toBeGreaterThanOrEqual(3);
      expect(lane.right).toBeLessThan(lane.tile / 2);
      expect(Math.abs(lane.right - lane.left)).toBeLessThanOrEqual(2);

      // With nothing selected the page tools are disabled, and still name themselves.
      await page.locator('.vq-pe-toolbar [data-tool="rotateLeft"]').hover();
      await page.getByRole('tooltip', { name: 'Rotate selected left' }).waitFor();
      await page.context().close();
    },
    120_000,
  );
});
