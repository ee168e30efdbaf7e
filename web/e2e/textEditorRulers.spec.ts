import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';

import type { EditorStore } from '../src/textEditor/store/editorStore';
import { buildPdf } from '../src/textEditor/testing/buildPdf';
import { editorPageWith } from './support/textEditorPage';
import { editorToolRig } from './textEditorRig';

type WithStore = { __pdfTextEditorStore: EditorStore };

const rig = editorToolRig();

/** One Letter page with one short line, zoomed to 150 % (it opens as wide as the stage). */
async function editor() {
  const page = await editorPageWith(
    rig().session,
    { '/docs/short.pdf': await buildPdf([{ texts: [{ text: 'Short words', x: 72, y: 700, size: 14 }] }]) },
    { serverPort: rig().standin.port },
  );
  await page.locator('.vq-editor-page[data-rendered="true"]').first().waitFor();
  await page.evaluate(() => (window as unknown as WithStore).__pdfTextEditorStore.setRenderScale(1.5));
  await page.waitForFunction(
    () => (window as unknown as WithStore).__pdfTextEditorStore.getState().renderScale === 1.5,
  );
  await page.locator('.vq-editor-page[data-rendered="true"]').first().waitFor();
  return page;
}

const guides = (page: Page) =>
  page.evaluate(() =>
    (window as unknown as WithStore).__pdfTextEditorStore
      .getState()
      .guides.map(({ axis, value, pageIndex }) => ({
        axis,
        value: Math.round(value * 100) / 100,
        pageIndex,
      })),
  );

const runText = (page: Page) =>
  page.evaluate(
    () => (window as unknown as WithStore).__pdfTextEditorStore.getState().pages[0]!.runs[0]!.text,
  );

/** Presses at `from`, moves in a few steps to `to` and lets go there. */
async function drag(
  page: Page,
  from: [number, number],
  to: [number, number],
  whileDown?: () => Promise<void>,
) {
  await page.mouse.move(...from);
  await page.mouse.down();
  for (const step of [0.3, 0.7, 1])
    await page.mouse.move(from[0] + (to[0] - from[0]) * step, from[1] + (to[1] - from[1]) * step);
  await whileDown?.();
  await page.mouse.up();
}

describe('text editor rulers and guides', () => {
  it('draws rulers, pulls guides out of them snapped to major ticks (not with Alt) and drops them back', async () => {
    const page = await editor();
    expect(await page.locator('.vq-editor-rulers').count()).toBe(0);
    await page.getByRole('tab', { name: 'Document' }).click();
    await page.getByText('Rulers and guides').click();
    const top = page.locator('.vq-editor-ruler[data-side="top"]');
    await top.waitFor();

    // At 1.5 px per point minor ticks are 5 pt apart and every seventh is major: 0, 35, 70 … 595.
    const labels = await top.locator('text').allTextContents();
    expect(labels.slice(0, 3)).toEqual(['0', '35', '70']);
    expect(labels).toHaveLength(18);
    expect(await page.locator('.vq-editor-ruler-corner').getAttribute('title')).toBe(
      'Drag from a ruler to add an alignment guide',
    );

    const box = (await page.locator('.vq-editor-page[data-page-index="0"]').boundingBox())!;
    // The page is wider than the stage here; its left edge, where the rulers start, stays within reach.
    const stage = (await page.getByTestId('text-editor-stage').boundingBox())!;
    expect(box.width).toBeGreaterThan(stage.width - 48);
    expect(box.x).toBeGreaterThanOrEqual(stage.x);
    // From the top ruler down into the page at 70.7 pt: within 4 px of the tick at 70, so there.
    await drag(page, [box.x + 106, box.y + 10], [box.x + 106, box.y + 300], async () => {
      await page
        .locator('.vq-editor-guide-label')
        .filter({ hasText: /^70 pt$/ })
        .waitFor();
    });
    await expect.poll(() => guides(page)).toEqual([{ axis: 'vertical', value: 70, pageIndex: 0 }]);
    const guide = page.locator('.vq-editor-guide[data-guide-id]');
    expect(await guide.getAttribute('title')).toBe('Alignment guide at 70 pt - drag onto a ruler to remove');

    // From the left ruler at 106 pt with Alt held: the tick at 105 is 1.5 px away but does not pull.
    await page.keyboard.down('Alt');
    await drag(page, [box.x + 10, box.y + 100], [box.x + 300, box.y + 106 * 1.5]);
    await page.keyboard.up('Alt');
    await expect.poll(async () => (await guides(page)).length).toBe(2);
    const horizontal = (await guides(page)).find((g) => g.axis === 'horizontal')!;
    expect(horizontal.value).toBeCloseTo(106, 0);
    expect(horizontal.value).not.toBe(105);

    // The vertical guide dragged back onto the top ruler goes; a press on a ruler alone adds nothing.
    const line = (await guide.and(page.locator('[data-axis="vertical"]')).boundingBox())!;
    const grab: [number, number] = [line.x + line.width / 2, box.y + 200];
    await drag(page, grab, [grab[0] + 40, box.y + 8]);
    await expect.poll(() => guides(page)).toEqual([horizontal]);
    await drag(page, [box.x + 300, box.y + 10], [box.x + 302, box.y + 12]);
    expect(await guides(page)).toEqual([horizontal]);
    // Pressing on a ruler is neither a marquee nor a change of selection.
    expect(await page.locator('.vq-editor-marquee').count()).toBe(0);
    await page.context().close();
  });
});

describe('text editor box width while typing', () => {
  /** Types at the end of the run in one input each, so every burst is one history step. */
  async function typeAtEnd(page: Page, text: string) {
    await page.keyboard.press('Control+End');
    await page.keyboard.insertText(text);
  }

  it('grows a box with its text in Grow; in Wrap keeps its width and wraps the text once typing pauses', async () => {
    const page = await editor();
    const box = page.locator('.vq-text-run').first();
    await box.click();
    const before = (await box.boundingBox())!.width;
    await typeAtEnd(page, ' grows');
    await expect.poll(() => runText(page)).toBe('Short words grows');
    expect((await box.boundingBox())!.width).toBeGreaterThan(before + 20);
    expect(await runText(page)).not.toContain('\n');
    await page.keyboard.press('Control+z');
    await expect.poll(() => runText(page)).toBe('Short words');

    await page.getByRole('tab', { name: 'Document' }).click();
    await page.getByText('Wrap', { exact: true }).click();
    await box.click();
    const focused = (await box.boundingBox())!.width;
    await typeAtEnd(page, ' and a good many more words after them');
    // The box keeps the width it had; the text flows onto new lines in it, then on the page.
    await expect.poll(async () => (await runText(page)).includes('\n'), { timeout: 30_000 }).toBe(true);
    expect((await box.boundingBox())!.width).toBeCloseTo(focused, 0);
    expect((await runText(page)).replace(/\s+/g, ' ')).toBe(
      'Short words and a good many more words after them',
    );
    // The typing and its wrap are one step.
    expect(
      await page.evaluate(() => (window as unknown as WithStore).__pdfTextEditorStore.historyLabels().length),
    ).toBe(1);

    // Typing goes on where the caret was, at the end, though the wrap rewrote the box's text.
    await page.keyboard.insertText(' too');
    await expect
      .poll(async () => (await runText(page)).replace(/\s+/g, ' '))
      .toBe('Short words and a good many more words after them too');
    await page.context().close();
  });
});
