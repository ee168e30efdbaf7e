// The ruler in Chromium: a page whose top half is a viewport with its own scale labels
// lines inside it as scaled and lines outside on paper only; a calibration then scales
// the lines outside and leaves the file's own scale in force inside.
import { PDFDocument, PDFName, PDFString } from 'pdf-lib';
import type { Locator, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';

import { viewerRig } from './support/viewerRig';
import { base64 } from './viewerFixtures';

const rig = viewerRig();

/** A plan whose top half (in PDF space y 396–792) is drawn at 1 pt = 0.01 m. */
async function planPdf(): Promise<Uint8Array> {
  const document = await PDFDocument.create();
  const page = document.addPage([612, 792]);
  const format = () => document.context.obj([{ Type: 'NumberFormat', U: PDFString.of('m'), C: 0.01 }]);
  page.node.set(
    PDFName.of('VP'),
    document.context.obj([
      {
        Type: 'Viewport',
        BBox: [0, 396, 612, 792],
        Measure: {
          Type: 'Measure',
          Subtype: 'RL',
          R: PDFString.of('1 pt = 0.01 m'),
          X: format(),
          D: format(),
        },
      },
    ]),
  );
  return document.save();
}

const POLL = { timeout: 15_000 };
const labels = (page: Page) =>
  page
    .locator('[data-testid="ruler-label"]')
    .evaluateAll((found) => found.map((label) => (label as HTMLElement).innerText.trim()));

/** Two clicks across the page at `height` (a share of the page's height), from 50% to 80% of its width. */
async function drawLine(page: Page, layer: Locator, height: number) {
  const box = (await layer.boundingBox())!;
  await layer.click({ position: { x: box.width * 0.5, y: box.height * height } });
  await page.locator('[data-testid="ruler-layer"][data-pending]').waitFor();
  await layer.click({ position: { x: box.width * 0.8, y: box.height * height } });
}

describe('ruler in Chromium', { timeout: 90_000 }, () => {
  it("measures with the file's viewport scale inside it, on paper outside, and calibrates the rest", async () => {
    const page = await rig.open('plan.pdf', base64(await planPdf()));
    await page.locator('button[aria-label="Ruler / Measure"]').click();
    const layer = page.locator('[data-testid="ruler-layer"][data-page-index="0"]');
    await layer.waitFor();
    // Short lines keep their labels only when every label is shown.
    await page.getByRole('button', { name: 'Show all labels' }).click();

    await drawLine(page, layer, 0.25);
    // 30% of 612 pt is 183.6 pt: 1.836 m at the file's scale, read when the ruler came on.
    await expect
      .poll(() => labels(page), POLL)
      .toEqual([expect.stringMatching(/^Scaled: 1\.8\d+ m\nPhysical: /)]);
    const [inside] = await labels(page);

    await drawLine(page, layer, 0.75);
    await expect.poll(() => labels(page), POLL).toHaveLength(2);
    expect((await labels(page))[1]).toMatch(/^Physical: /);

    // The same length outside the viewport is calibrated as 10 m.
    await page.getByRole('button', { name: 'Calibrate', exact: true }).click();
    await drawLine(page, layer, 0.75);
    const dialog = page.getByTestId('ruler-calibration');
    await dialog.getByRole('textbox', { name: 'Real-world distance' }).fill('10');
    await dialog.getByRole('button', { name: 'Apply Calibration' }).click();
    await expect
      .poll(() => page.getByTestId('ruler-active-scale').textContent(), POLL)
      .toMatch(/^1:[\d.]+ \(m\)$/);
    await expect.poll(async () => (await labels(page))[1], POLL).toMatch(/^Scaled: 10\.0+ m\n/);
    expect((await labels(page))[0]).toBe(inside);
    await page.context().close();
  });
});
