// Steps and read-backs the viewer's editing checks share: selecting words on a page as a
// drag leaves them, opening a tool from the picker, and reading what a save stored.
import { getDocument } from 'pdfjs-dist/legacy/build/pdf.mjs';
import type { Page } from 'playwright-core';
import { expect } from 'vitest';

import { storedFileRecords } from './storedFiles';

/** Selects `word` on page 1 and releases the pointer there; answers false until its text is laid out. */
export const selectWords = (page: Page, word: string) =>
  page.evaluate((wanted) => {
    const span = [...document.querySelectorAll('.vq-page[data-page-index="0"] .textLayer span')].find(
      (element) => element.textContent?.includes(wanted),
    );
    const text = span?.firstChild;
    if (!span || !text?.textContent) return false;
    const range = document.createRange();
    range.setStart(text, text.textContent.indexOf(wanted));
    range.setEnd(text, text.textContent.indexOf(wanted) + wanted.length);
    getSelection()!.removeAllRanges();
    getSelection()!.addRange(range);
    span.dispatchEvent(new PointerEvent('pointerup', { bubbles: true }));
    return true;
  }, word);

/** Selects `word` and presses `action` in the text selection menu. */
export async function markWords(page: Page, word: string, action: string): Promise<void> {
  const button = page.getByTestId('text-selection-menu').getByRole('button', { name: action });
  await expect
    .poll(async () => (await selectWords(page, word)) && button.isVisible(), { timeout: 15_000 })
    .toBe(true);
  await button.click();
}

/** Chooses a tool in the picker, which draws a group only as it nears the view: scrolls round until it is there. */
export async function openTool(page: Page, toolId: string): Promise<void> {
  await expect
    .poll(
      () =>
        page.evaluate((id) => {
          const link = window.document.querySelector<HTMLElement>(`[data-tool-id="${id}"] a.vq-tool-button`);
          if (link) return (link.click(), true);
          let list = window.document.querySelector('[data-tool-id]')?.parentElement ?? null;
          while (list && list.scrollHeight <= list.clientHeight) list = list.parentElement;
          if (!list) return false;
          // From the end back to the top: a group passed while the picker was still settling.
          if (list.scrollTop + list.clientHeight >= list.scrollHeight - 1) list.scrollTo(0, 0);
          else list.scrollBy(0, list.clientHeight);
          return false;
        }, toolId),
      { timeout: 15_000 },
    )
    .toBe(true);
}

export async function storedLeaf(page: Page, version: number): Promise<Uint8Array | null> {
  const leaf = (await storedFileRecords(page)).find(
    (record) => record.isLeaf && record.versionNumber === version,
  );
  return leaf ? new Uint8Array(leaf.bytes) : null;
}

/** Page 1's text as PDF.js reads it (from a copy: PDF.js takes the buffer it is given). */
export async function pdfText(bytes: Uint8Array): Promise<string> {
  const document = await getDocument({ data: bytes.slice(), useSystemFonts: false }).promise;
  const content = await (await document.getPage(1)).getTextContent();
  await document.destroy();
  return content.items.map((item) => ('str' in item ? item.str : '')).join(' ');
}
