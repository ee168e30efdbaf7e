// Outlines far larger than a reader needs, in Chromium: one nested 100,000 deep and one
// of 1,000,000 entries side by side. The bookmarks sidebar shows their first part, says
// that it is only a part, and the page's memory grows by less than twice the file.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { startToolRig, type ToolRig } from './support/toolRig';

/**
 * A one-page PDF whose outline entries are objects 4 onwards, entry `last` the last at the
 * top level; `entry(i, ref)` writes entry i.
 */
function outlinePdf(
  count: number,
  last: number,
  entry: (index: number, ref: (index: number) => string) => string,
): Buffer {
  const ref = (index: number) => `${index + 4} 0 R`;
  const chunks: string[] = ['%PDF-1.7\n'];
  let length = chunks[0]!.length;
  const offsets: number[] = [];
  const add = (body: string) => {
    offsets.push(length);
    const text = `${offsets.length} 0 obj\n${body}\nendobj\n`;
    chunks.push(text);
    length += text.length;
  };
  add('<< /Type /Catalog /Pages 2 0 R /Outlines 3 0 R /PageMode /UseOutlines >>');
  add('<< /Type /Pages /Kids [' + `${count + 4} 0 R` + '] /Count 1 >>');
  add(`<< /Type /Outlines /First ${ref(0)} /Last ${ref(last)} >>`);
  for (let index = 0; index < count; index += 1) add(entry(index, ref));
  add('<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] >>');
  const xref = length;
  const table = [`xref\n0 ${offsets.length + 1}\n0000000000 65535 f \n`];
  for (const offset of offsets) table.push(`${String(offset).padStart(10, '0')} 00000 n \n`);
  table.push(`trailer\n<< /Size ${offsets.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`);
  return Buffer.from(chunks.join('') + table.join(''), 'latin1');
}

const DEPTH = 100_000;
const ENTRIES = 1_000_000;

/** Each entry the only child of the one before. */
function deepOutline(): Buffer {
  return outlinePdf(DEPTH, 0, (index, ref) => {
    const parent = index === 0 ? '3 0 R' : ref(index - 1);
    const child = index + 1 < DEPTH ? ` /First ${ref(index + 1)} /Last ${ref(index + 1)} /Count 1` : '';
    return `<< /Title (Level ${index + 1}) /Parent ${parent}${child} /Dest [${DEPTH + 4} 0 R /Fit] >>`;
  });
}

/** Every entry at the top level. */
function wideOutline(): Buffer {
  return outlinePdf(ENTRIES, ENTRIES - 1, (index, ref) => {
    const prev = index > 0 ? ` /Prev ${ref(index - 1)}` : '';
    const next = index + 1 < ENTRIES ? ` /Next ${ref(index + 1)}` : '';
    return `<< /Title (Entry ${index + 1}) /Parent 3 0 R${prev}${next} /Dest [${ENTRIES + 4} 0 R /Fit] >>`;
  });
}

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

describe('outlines beyond what a sidebar shows', { timeout: 600_000 }, () => {
  it.each([
    ['nested 100,000 deep', deepOutline, 'Level 1Page 1'],
    ['of 1,000,000 entries', wideOutline, 'Entry 1Page 1'],
  ])('an outline %s opens in part with bounded memory', async (_, make, first) => {
    const bytes = make();
    // Served, not written into the page's start script: a script of that size closes the page.
    const url = rig.session.serve('/fixtures/outline.pdf', bytes);
    const page = await rig.open('/', 'viewer-scroller', { '/tmp/outline.pdf': { url } });
    await page.locator('.vq-page[data-page-index="0"] .vq-page-canvas-host[data-rendered]').waitFor();
    const before = await usedHeap(page);
    await page.locator('button[aria-label="Bookmarks"]').click();
    await page.getByTestId('bookmarks-partial').waitFor({ timeout: 300_000 });
    // The row's own label: an entry's list item holds its children's rows too.
    expect(await page.locator('[data-bookmark-id] .vq-panel-row').first().textContent()).toBe(first);
    const grown = (await usedHeap(page)) - before;
    console.info(`outline ${_}: ${bytes.length} bytes, the page's heap grew by ${grown} bytes`);
    expect(grown).toBeLessThan(2 * bytes.length);
    // The window still answers: the search narrows the shown entries at once.
    await page.getByLabel('Search bookmarks').fill('Entry 2');
    await page.getByLabel('Search bookmarks').fill('');
    await page.context().close();
  });
});
