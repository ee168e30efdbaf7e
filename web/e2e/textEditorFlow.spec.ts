import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';

import { buildPdf } from '../src/textEditor/testing/buildPdf';
import { editorToolRig } from './textEditorRig';

const rig = editorToolRig();

const onePage = (text: string) => buildPdf([{ texts: [{ text, x: 72, y: 700, size: 18 }] }]);

const editorState = (page: Page) =>
  page.evaluate(() => {
    const state = (
      globalThis as {
        __pdfTextEditorStore?: { getState(): { dirty: boolean; pages: { runs: { text: string }[] }[] } };
      }
    ).__pdfTextEditorStore?.getState();
    return state
      ? { dirty: state.dirty, texts: state.pages.flatMap((p) => p.runs.map((r) => r.text)) }
      : null;
  });

/** Drops one file on the editor's stage, as the desktop hands a dragged file to the page. */
async function dropOnStage(page: Page, file: { name: string; type: string; bytes: Uint8Array }) {
  await page.evaluate(
    ({ name, type, bytes }) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(bytes)], name, { type }));
      const stage = document.querySelector('[data-testid="text-editor-stage"]')!;
      for (const kind of ['dragenter', 'dragover', 'drop'])
        stage.dispatchEvent(new DragEvent(kind, { dataTransfer: transfer, bubbles: true, cancelable: true }));
    },
    { name: file.name, type: file.type, bytes: [...file.bytes] },
  );
}

/** Waits until the editor holds one file's text, unedited, under that file's name. */
async function showsFile(page: Page, text: string, name: RegExp) {
  await expect.poll(() => editorState(page), { timeout: 60_000 }).toEqual({ dirty: false, texts: [text] });
  await page.getByTestId('text-editor-file-name').filter({ hasText: name }).waitFor();
}

describe('text editor file flow', () => {
  it('asks before a drop replaces unsaved edits, ignores a picture, and opens "X.PDF"', async () => {
    const page = await rig().open('/pdf-text-editor', 'text-editor-workbench', {
      '/home/u/first.pdf': Buffer.from(await onePage('First file')).toString('base64'),
    });
    page.setDefaultTimeout(90_000);
    const run = page.locator('.vq-text-run', { hasText: 'First file' });
    await run.click();
    await page.keyboard.press('End');
    await page.keyboard.type(' edited');
    await expect.poll(() => editorState(page)).toEqual({ dirty: true, texts: ['First file edited'] });

    // A picture is not a document: nothing asks, nothing changes.
    await dropOnStage(page, {
      name: 'photo.png',
      type: 'image/png',
      bytes: new Uint8Array([137, 80, 78, 71]),
    });
    const second = { name: 'SECOND.PDF', type: '', bytes: await onePage('Second file') };
    await dropOnStage(page, second);
    // The question shows only for the PDF, so the picture was passed over by then.
    const question = page.getByTestId('text-editor-discard');
    await question.waitFor();
    await page.getByRole('button', { name: 'Cancel' }).click();
    await question.waitFor({ state: 'detached' });
    expect(await editorState(page)).toEqual({ dirty: true, texts: ['First file edited'] });

    await dropOnStage(page, second);
    await page.getByRole('button', { name: 'Discard and open' }).click();
    await showsFile(page, 'Second file', /^SECOND\.PDF$/);
    await page.context().close();
  });

  it('an unreadable PDF says so and keeps the open one; a locked one asks until its password is right', async () => {
    const page = await rig().open('/pdf-text-editor', 'text-editor-workbench', {
      '/home/u/first.pdf': Buffer.from(await onePage('First file')).toString('base64'),
    });
    page.setDefaultTimeout(90_000);
    await showsFile(page, 'First file', /^first\.pdf$/);

    const broken = new TextEncoder().encode('%PDF-1.7\nthis is not the rest of a PDF\n%%EOF\n');
    await dropOnStage(page, { name: 'broken.pdf', type: 'application/pdf', bytes: broken });
    await page.getByRole('alert').filter({ hasText: 'File not in PDF format or corrupted' }).waitFor();
    await showsFile(page, 'First file', /^first\.pdf$/);

    const secret = readFileSync(
      fileURLToPath(new URL('../../testing/fixtures/encrypted/secret.pdf', import.meta.url)),
    );
    await dropOnStage(page, { name: 'secret.pdf', type: 'application/pdf', bytes: new Uint8Array(secret) });
    const dialog = page.getByRole('dialog', { name: 'Password required' });
    await dialog.getByText('"secret.pdf" is password-protected.').waitFor();
    await dialog.locator('input[type="password"]').fill('wrong');
    await dialog.getByRole('button', { name: 'Open' }).click();
    await dialog.getByText('Incorrect password - try again.').waitFor();
    await dialog.locator('input[type="password"]').fill('secret');
    await dialog.getByRole('button', { name: 'Open' }).click();
    await dialog.waitFor({ state: 'detached' });
    await page
      .getByTestId('text-editor-file-name')
      .filter({ hasText: /^secret\.pdf$/ })
      .waitFor();
    await page.context().close();
  });

  it('opens the first of two selected files, and leaves the second selected in the workspace', async () => {
    const page = await rig().open('/pdf-text-editor', 'text-editor-workbench', {
      '/home/u/alpha.pdf': Buffer.from(await onePage('Alpha file')).toString('base64'),
      '/home/u/beta.pdf': Buffer.from(await onePage('Beta file')).toString('base64'),
    });
    page.setDefaultTimeout(90_000);
    await showsFile(page, 'Alpha file', /^alpha\.pdf$/);
    // Both were selected when the editor chose, or the choice proves nothing.
    const selected = () =>
      page.evaluate(() => {
        const record = JSON.parse(sessionStorage.getItem('tarnwell.workbench.session') ?? '{}') as {
          fileIds?: string[];
          selectedFileIds?: string[];
        };
        return { files: record.fileIds?.length, selected: record.selectedFileIds?.length };
      });
    await expect.poll(selected, { timeout: 30_000 }).toEqual({ files: 2, selected: 2 });
    await page.context().close();
  });

  it('switches to another workspace PDF from the file bar, asking first when edits are unsaved', async () => {
    const page = await rig().open('/pdf-text-editor', 'text-editor-workbench', {
      '/home/u/alpha.pdf': Buffer.from(await onePage('Alpha file')).toString('base64'),
      '/home/u/beta.pdf': Buffer.from(await onePage('Beta file')).toString('base64'),
    });
    page.setDefaultTimeout(90_000);
    await showsFile(page, 'Alpha file', /^alpha\.pdf$/);
    await page.locator('.vq-text-run', { hasText: 'Alpha file' }).click();
    await page.keyboard.press('End');
    await page.keyboard.type(' edited');
    await expect.poll(() => editorState(page)).toEqual({ dirty: true, texts: ['Alpha file edited'] });

    const choose = async (name: string) => {
      await page.getByRole('button', { name: 'Switch file' }).click();
      const list = page.getByTestId('text-editor-file-switcher');
      await list.waitFor();
      return list.getByRole('menuitem', { name });
    };
    // The current file is marked and says it has unsaved edits.
    const current = await choose('alpha.pdf (unsaved)');
    expect(await current.getAttribute('aria-current')).toBe('true');
    await page.keyboard.press('Escape');

    const question = page.getByTestId('text-editor-discard');
    await (await choose('beta.pdf')).click();
    await question.waitFor();
    expect(await question.textContent()).toContain(
      'Opening beta.pdf closes the document you are editing. Your unsaved changes will be lost.',
    );
    await page.getByRole('button', { name: 'Cancel' }).click();
    await question.waitFor({ state: 'detached' });
    expect(await editorState(page)).toEqual({ dirty: true, texts: ['Alpha file edited'] });

    await (await choose('beta.pdf')).click();
    await page.getByRole('button', { name: 'Discard and open' }).click();
    await showsFile(page, 'Beta file', /^beta\.pdf$/);
    expect(await (await choose('beta.pdf')).getAttribute('aria-current')).toBe('true');
    await page.context().close();
  });

  it('opens the same file again when the user comes back after the editor let it go', async () => {
    const page = await rig().open('/pdf-text-editor', 'text-editor-workbench', {
      '/home/u/kept.pdf': Buffer.from(await onePage('Kept file')).toString('base64'),
    });
    page.setDefaultTimeout(90_000);
    await expect
      .poll(() => editorState(page), { timeout: 60_000 })
      .toEqual({ dirty: false, texts: ['Kept file'] });

    await page.getByRole('button', { name: 'Back to all tools' }).click();
    await page.locator('[data-tool-id="multiTool"] .vq-tool-button').click();
    // The editor lets its document go a moment after its view goes away.
    await expect.poll(() => editorState(page), { timeout: 30_000 }).toEqual({ dirty: false, texts: [] });
    await page.evaluate(() => {
      const state = (
        globalThis as { __pdfTextEditorStore?: { getState(): { hasDocument: boolean } } }
      ).__pdfTextEditorStore?.getState();
      if (state?.hasDocument) throw new Error('the editor still holds its document');
    });

    // The page editor shows the tool list beside it.
    await page.locator('[data-tool-id="pdfTextEditor"] .vq-tool-button').click();
    await expect
      .poll(() => editorState(page), { timeout: 60_000 })
      .toEqual({ dirty: false, texts: ['Kept file'] });
    await page.context().close();
  });
});
