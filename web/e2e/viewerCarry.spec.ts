// A tool that changes the page heights hands the viewer a new version of the same file:
// the reader stays on the page and at the same place inside it, at the same zoom.
import { PDFDocument, StandardFonts, rgb } from 'pdf-lib';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { runWhenReady, startToolRig, type ToolRig } from './support/toolRig';
import { openTool } from './support/viewerEdits';

let rig: ToolRig;
beforeAll(async () => {
  rig = await startToolRig();
});
afterAll(() => rig?.close());

const SCALE = '/api/v1/general/scale-pages';

/** Twelve numbered pages of the given size, base64. */
async function numberedPdf(size: [number, number]): Promise<string> {
  const document = await PDFDocument.create();
  const font = await document.embedFont(StandardFonts.Helvetica);
  for (let index = 0; index < 12; index += 1) {
    const page = document.addPage(size);
    page.drawText(`Page ${index + 1}`, { x: 72, y: size[1] - 100, size: 20, font, color: rgb(0, 0, 0) });
  }
  return Buffer.from(await document.save()).toString('base64');
}

/** The page the view's top lies in, and how far down that page it lies (share of its height). */
const viewTop = (page: Page) =>
  page.evaluate(() => {
    const scroller = document.querySelector<HTMLElement>('[data-testid="viewer-scroller"]')!;
    const top = scroller.getBoundingClientRect().top;
    for (const box of document.querySelectorAll<HTMLElement>('.vq-page[data-page-index]')) {
      const rect = box.getBoundingClientRect();
      if (rect.top <= top && rect.bottom > top)
        return {
          index: Number(box.dataset.pageIndex),
          share: (top - rect.top) / rect.height,
          height: rect.height,
        };
    }
    return null;
  });

/** Scrolls so the view's top is 40 % down page 7. */
const scrollIntoPage7 = (page: Page) =>
  page.evaluate(() => {
    const scroller = document.querySelector<HTMLElement>('[data-testid="viewer-scroller"]')!;
    const box = document.querySelector<HTMLElement>('.vq-page[data-page-index="6"]');
    if (!box) {
      scroller.scrollTop = scroller.scrollHeight * (6.4 / 12);
      return false;
    }
    scroller.scrollTop +=
      box.getBoundingClientRect().top - scroller.getBoundingClientRect().top + 0.4 * box.offsetHeight;
    return true;
  });

describe('view carried to a version with other page heights', () => {
  // The automatic zoom would come out anew for other pages; a chosen zoom keeps the scale,
  // so only the share of the page finds the same place.
  it.each([
    ['taller, automatic zoom', [612, 1188] as [number, number], false],
    ['shorter, automatic zoom', [612, 396] as [number, number], false],
    ['taller, zoomed in', [612, 1188] as [number, number], true],
  ])(
    'pages made %s: the reader stays on page 7, 40 %% down it, at the same zoom',
    async (_name, size, zoomIn) => {
      const page = await rig.open(
        '/',
        'viewer-scroller',
        { '/home/u/report.pdf': await numberedPdf([612, 792]) },
        {
          replies: {
            [SCALE]: [
              { kind: 'bytes', base64: await numberedPdf(size), type: 'application/pdf', name: 'report.pdf' },
            ],
          },
        },
      );
      await openTool(page, 'scalePages');
      await page.getByTestId('scalePages-submit').waitFor({ timeout: 15_000 });
      await page
        .locator('.vq-page[data-page-index="0"] .vq-page-canvas-host[data-rendered]')
        .waitFor({ timeout: 30_000 });
      if (zoomIn) await page.getByRole('button', { name: 'Zoom in' }).click();
      await expect.poll(() => scrollIntoPage7(page), { timeout: 15_000 }).toBe(true);
      await expect.poll(async () => (await viewTop(page))?.index, { timeout: 15_000 }).toBe(6);
      const before = (await viewTop(page))!;
      expect(before.share).toBeCloseTo(0.4, 1);
      const zoom = await page.getByTestId('viewer-zoom-percent').textContent();

      await runWhenReady(page, 'scalePages-submit');
      await page.getByText('Document updated').waitFor({ state: 'attached', timeout: 30_000 });
      await expect
        .poll(async () => Math.round((await viewTop(page))?.height ?? 0), { timeout: 15_000 })
        .toBe(Math.round((before.height * size[1]) / 792));
      const after = (await viewTop(page))!;
      expect(after.index).toBe(6);
      expect(after.share).toBeCloseTo(before.share, 2);
      expect(await page.getByTestId('viewer-zoom-percent').textContent()).toBe(zoom);
      await page.context().close();
    },
    120_000,
  );
});

describe('zooming near the end of a file', () => {
  it('zooming out with the last page in view keeps the last page in view', async () => {
    const page = await rig.open('/', 'viewer-scroller', {
      '/home/u/long.pdf': await numberedPdf([612, 792]),
    });
    await page
      .locator('.vq-page[data-page-index="0"] .vq-page-canvas-host[data-rendered]')
      .waitFor({ timeout: 30_000 });
    const scroller = page.getByTestId('viewer-scroller');
    await expect
      .poll(() =>
        scroller.evaluate((element) => ((element.scrollTop = element.scrollHeight), element.scrollTop > 0)),
      )
      .toBe(true);
    await page.locator('.vq-page[data-page-index="11"]').waitFor();
    const zoom = await page.getByTestId('viewer-zoom-percent').textContent();
    await page.getByRole('button', { name: 'Zoom out' }).click();
    await expect.poll(() => page.getByTestId('viewer-zoom-percent').textContent()).not.toBe(zoom);
    // Page 12 is still what the reader sees: nothing earlier than page 11 fills the view.
    const shown = await scroller.evaluate((element) => {
      const view = element.getBoundingClientRect();
      return [...element.querySelectorAll<HTMLElement>('.vq-page[data-page-index]')]
        .filter((box) => {
          const rect = box.getBoundingClientRect();
          return rect.bottom > view.top && rect.top < view.bottom;
        })
        .map((box) => Number(box.dataset.pageIndex));
    });
    expect(shown).toContain(11);
    await page.context().close();
  }, 120_000);
});
