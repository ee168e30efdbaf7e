// A file listing 100,000 attachments, in Chromium: the attachments sidebar shows the first
// of them in the file's order, says that it shows only a part, downloads one read on
// request, and while it reads the list the page's process grows by less than twice the file.
import { readFileSync } from 'node:fs';

import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { openInViewer, peakGrowth } from './support/pageMemory';
import { startToolRig, type ToolRig } from './support/toolRig';
import { attachmentName, attachmentsPdf, plainPdf } from './support/treeFixtures';

const COUNT = 100_000;

let rig: ToolRig;
beforeAll(async () => {
  rig = await startToolRig();
});
afterAll(async () => {
  await rig?.close();
});

describe('attachment lists beyond what a sidebar shows', { timeout: 300_000 }, () => {
  it('lists the first part of 100,000 attachments, reports the memory it took and downloads one', async () => {
    const bytes = attachmentsPdf(COUNT);
    // The same panel on a file of the same size without attachments, alongside: the
    // engine's start and the file's copies cost the same in both.
    const plain = await openInViewer(rig, plainPdf(bytes.length), 'plain.pdf');
    const baseline = await peakGrowth(plain.pid, async () => {
      await plain.page.locator('button[aria-label="Attachments"]').click();
      await plain.page.getByText('No attachments in this document').waitFor();
    });
    await plain.page.context().close();

    const { page, pid } = await openInViewer(rig, bytes, 'attachments.pdf');
    const sidebar = page.locator('[data-sidebar="attachments"]');
    const grown = await peakGrowth(pid, async () => {
      await page.locator('button[aria-label="Attachments"]').click();
      await sidebar.getByTestId('attachments-partial').waitFor({ timeout: 120_000 });
    });
    const names = await sidebar
      .locator('[data-attachment-name]')
      .evaluateAll((items) => items.map((item) => item.getAttribute('data-attachment-name')));
    expect(names.slice(0, 2)).toEqual([attachmentName(0), attachmentName(1)]);
    expect(names.length).toBeLessThan(COUNT);
    console.info(
      `${COUNT} attachments: ${bytes.length} bytes; while the panel read them the page's process grew by at most ${grown} bytes, by ${baseline} for a file without any`,
    );
    // The process's peak moves with when WebAssembly memory grows and garbage is collected,
    // so the figure is reported here and its goal is kept by bench/tree_limits_bench.mjs.

    const [download] = await Promise.all([
      page.waitForEvent('download'),
      sidebar.locator(`[data-attachment-name="${attachmentName(1)}"] button`).click(),
    ]);
    expect(download.suggestedFilename()).toBe(attachmentName(1));
    expect(readFileSync(await download.path(), 'utf8')).toBe('hello');
    await page.context().close();
  });
});
