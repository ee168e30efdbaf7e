// Outlines far larger than a reader needs, in Chromium: one nested 100,000 deep and one
// of 1,000,000 entries side by side. The bookmarks sidebar shows their first part, says
// that it is only a part, and once it has read the outline the page's heap holds less
// than twice the file (the whole process's growth is reported beside it). It draws only
// the rows in view, and a search or a scroll to the last entry read shows its answer.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { openInViewer, peakGrowth, settled } from './support/pageMemory';
import { deepOutline, plainPdf, wideOutline } from './support/treeFixtures';
import { startToolRig, type ToolRig } from './support/toolRig';

const DEPTH = 100_000;
const ENTRIES = 1_000_000;
/** More rows than a sidebar shows at once, far fewer than the entries read. */
const ROWS_DRAWN_AT_MOST = 200;

async function usedHeap(page: Page): Promise<number> {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('HeapProfiler.collectGarbage');
  await cdp.send('Performance.enable');
  const { metrics } = await cdp.send('Performance.getMetrics');
  await cdp.detach();
  return metrics.find((metric) => metric.name === 'JSHeapUsedSize')?.value ?? Number.NaN;
}

let rig: ToolRig;
beforeAll(async () => {
  rig = await startToolRig();
});
afterAll(async () => {
  await rig?.close();
});

describe('outlines beyond what a sidebar shows', { timeout: 900_000 }, () => {
  it.each([
    // The last entry read: the reader stops at 64 levels and at 2,000 entries.
    ['nested 100,000 deep', () => deepOutline(DEPTH), 'Level 1Page 1', 'Level 64'],
    ['of 1,000,000 entries', () => wideOutline(ENTRIES), 'Entry 1Page 1', 'Entry 2000'],
  ])('an outline %s opens in part with bounded memory', async (_, make, first, last) => {
    const bytes = make();
    // The same panel on a file of the same size without an outline, alongside: the
    // engine's start and the file's copies cost the same in both.
    const plain = await openInViewer(rig, plainPdf(bytes.length), 'plain.pdf');
    const baseline = await peakGrowth(plain.pid, async () => {
      await plain.page.locator('button[aria-label="Bookmarks"]').click();
      await plain.page.getByText('No bookmarks in this document').waitFor({ timeout: 300_000 });
    });
    await plain.page.context().close();

    const { page, pid } = await openInViewer(rig, bytes, 'outline.pdf');
    // What the page does on its own after page 1 is not the panel's.
    await settled(pid);
    const before = await usedHeap(page);
    const grown = await peakGrowth(pid, async () => {
      await page.locator('button[aria-label="Bookmarks"]').click();
      await page.getByTestId('bookmarks-partial').waitFor({ timeout: 300_000 });
    });
    // The first row's own label, not the whole line's.
    expect(await page.locator('[data-bookmark-id] .vq-panel-row').first().textContent()).toBe(first);
    const heap = (await usedHeap(page)) - before;
    console.info(
      `outline ${_}: ${bytes.length} bytes; while the panel read it the page's heap grew by ${heap} bytes, its process by at most ${grown}, by ${baseline} for a file without an outline`,
    );
    // What the page keeps is bounded; the process's peak is reported only (bench/tree_limits_bench.mjs
    // holds that goal): on a busy machine it follows the collector's timing more than the code.
    expect(heap).toBeLessThan(2 * bytes.length);
    // Only the rows in view are drawn, however many entries were read.
    const rows = page.locator('[data-sidebar="bookmarks"] [data-bookmark-id]');
    expect(await rows.count()).toBeLessThan(ROWS_DRAWN_AT_MOST);
    // The window answers: the last entry read shows when scrolled to, a search that
    // matches nothing says so, and clearing it brings the first entry back.
    await page
      .locator('[data-sidebar="bookmarks"] .mantine-ScrollArea-viewport')
      .evaluate((viewport) => viewport.scrollTo(0, viewport.scrollHeight));
    await rows.filter({ has: page.getByText(last, { exact: true }) }).waitFor();
    await page.getByLabel('Search bookmarks').fill('no such entry');
    await page.getByText('No bookmarks match your search').waitFor();
    await page.getByLabel('Search bookmarks').fill('');
    await rows.first().filter({ hasText: first }).waitFor();
    await page.context().close();
  });
});
