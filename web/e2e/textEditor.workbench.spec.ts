import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';

import { loadTestEngine } from '../src/textEditor/engine/testEngine';
import { buildPdf } from '../src/textEditor/testing/buildPdf';
import { pageTexts } from '../src/textEditor/testing/engineText';
import { startSession, type Session } from './support/browser';
import { startFakeProcessingServer } from './support/fakeProcessingServer';
import { storedFileRecords } from './support/storedFiles';
import { editorPageWith } from './support/textEditorPage';

let session: Session;
let folder: string;
let server: Awaited<ReturnType<typeof startFakeProcessingServer>>;
beforeAll(async () => {
  session = await startSession();
  folder = mkdtempSync(join(tmpdir(), 'vq-text-editor-'));
  const fixtures = join(folder, 'fixtures.json');
  writeFileSync(fixtures, JSON.stringify({}));
  server = await startFakeProcessingServer({}, { fixturesFile: fixtures });
});
afterAll(async () => {
  await server?.close();
  await session?.close();
  rmSync(folder, { recursive: true, force: true });
});

/** The app at the editor's address with PDFs handed over by the shell, in order. */
const editorWith = (files: Record<string, Uint8Array>, viewport = { width: 1400, height: 900 }) =>
  editorPageWith(session, files, { serverPort: server.port, viewport });

/** What the editor holds: its error, texts and undo history, for checks and a failure's message. */
const editorDetails = (page: Page) =>
  page.evaluate(() => {
    const store = (
      globalThis as {
        __pdfTextEditorStore?: {
          getState(): { dirty: boolean; error: string | null; pages: { runs: { text: string }[] }[] };
          historyLabels(): string[];
        };
      }
    ).__pdfTextEditorStore;
    const state = store?.getState();
    return state
      ? {
          dirty: state.dirty,
          error: state.error,
          texts: state.pages.flatMap((p) => p.runs.map((r) => r.text)),
          history: store!.historyLabels(),
        }
      : null;
  });

const editorState = async (page: Page) => {
  const details = await editorDetails(page);
  return details && { dirty: details.dirty, texts: details.texts };
};

/** The page's console errors and uncaught exceptions from now on. */
function pageErrors(page: Page): string[] {
  const errors: string[] = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  page.on('pageerror', (error) => errors.push(String(error)));
  return errors;
}

/** The stored files, oldest version first. */
const storedVersions = async (page: Page) =>
  (await storedFileRecords(page)).sort((p, q) => p.versionNumber - q.versionNumber);

// A loaded machine makes a fresh browser context slow to start: generous time per test, no fixed waits.
vi.setConfig({ testTimeout: 120_000 });

describe('text editor workbench', () => {
  it('types into a run, undoes, and saves a new version that keeps the history', async () => {
    const pdf = await buildPdf([{ texts: [{ text: 'Hello world', x: 72, y: 700, size: 18 }] }]);
    const page = await editorWith({ '/docs/hello.pdf': pdf });
    const errors = pageErrors(page);
    const run = page.locator('.vq-text-run', { hasText: 'Hello world' });
    await run.waitFor();
    await page.locator('.vq-editor-page[data-rendered="true"]').first().waitFor();

    await run.click();
    await page.keyboard.press('End');
    await page.keyboard.type(' again');
    await page.waitForFunction(
      () =>
        (
          globalThis as { __pdfTextEditorStore?: { getState(): { dirty: boolean } } }
        ).__pdfTextEditorStore?.getState().dirty,
    );
    expect((await editorState(page))?.texts).toContain('Hello world again');
    await page.getByTestId('text-editor-file-name').filter({ hasText: '(unsaved)' }).waitFor();
    // Keystrokes more than the coalescing window apart are undo steps of their own: a
    // loaded machine can type that slowly, so the typing may be more than one step.
    const typing = (await editorDetails(page))!.history;
    expect(typing.length).toBeGreaterThan(0);

    await page.keyboard.press('Control+s');
    await page
      .getByTestId('text-editor-file-name')
      .filter({ hasText: /^hello_edited\.pdf$/ })
      .waitFor();
    const saved = await editorState(page);
    expect(saved).toEqual({ dirty: false, texts: ['Hello world again'] });
    // The browser store holds the new version as the leaf, the opened file as its history.
    await expect
      .poll(
        async () =>
          (await storedVersions(page)).map(({ name, versionNumber, isLeaf }) => ({
            name,
            versionNumber,
            isLeaf,
          })),
        {
          timeout: 20_000,
        },
      )
      .toEqual([
        { name: 'hello.pdf', versionNumber: 1, isLeaf: false },
        { name: 'hello_edited.pdf', versionNumber: 2, isLeaf: true },
      ]);
    const [, leaf] = await storedVersions(page);
    expect(pageTexts(await loadTestEngine(), leaf!.bytes)).toEqual(['Hello world again']);
    // The saved version's thumbnail is drawn after the save, and stored with it.
    await expect
      .poll(async () => (await storedVersions(page)).map((version) => version.thumbnail), { timeout: 30_000 })
      .toEqual([true, true]);

    // The history outlives the save: undoing the typing brings the old word back and counts as a change.
    expect((await editorDetails(page))?.history).toEqual(typing);
    await page.locator('.vq-editor-stage').click({ position: { x: 5, y: 5 } });
    for (let step = 0; step < typing.length; step++) await page.keyboard.press('Control+z');
    await page
      .waitForFunction(() => {
        const state = (
          globalThis as {
            __pdfTextEditorStore?: { getState(): { dirty: boolean; pages: { runs: { text: string }[] }[] } };
          }
        ).__pdfTextEditorStore?.getState();
        return state?.dirty && state.pages[0]?.runs[0]?.text === 'Hello world';
      })
      .catch(async (error: unknown) => {
        const details = JSON.stringify({ editor: await editorDetails(page), errors });
        throw new Error(`${String(error)}\nafter undo: ${details}`);
      });
    await page.context().close();
  });

  it('finds across pages with its options and replaces all in one undo step', async () => {
    const pdf = await buildPdf([
      { texts: [{ text: 'Le café du chat', x: 72, y: 700 }] },
      { texts: [{ text: 'A cafe in concatenate', x: 72, y: 700 }] },
    ]);
    const page = await editorWith({ '/docs/cafes.pdf': pdf });
    await page.locator('.vq-editor-page[data-rendered="true"]').first().waitFor();
    await page.locator('.vq-editor-stage').click({ position: { x: 5, y: 5 } });
    await page.keyboard.press('Control+f');
    const find = page.getByRole('textbox', { name: 'Find', exact: true });
    await find.waitFor();
    const count = page.getByTestId('text-editor-find-count');

    await find.fill('cafe');
    await count.filter({ hasText: /^1 of 1$/ }).waitFor();
    await page.getByLabel('Ignore accents').check();
    await count.filter({ hasText: /^1 of 2$/ }).waitFor();
    await find.press('Enter');
    await count.filter({ hasText: /^2 of 2$/ }).waitFor();
    await find.press('Enter');
    await count.filter({ hasText: /^1 of 2$/ }).waitFor();

    await find.fill('cat');
    await count.filter({ hasText: /^1 of 1$/ }).waitFor();
    await page.getByLabel('Whole word').check();
    await count.filter({ hasText: 'No matches' }).waitFor();
    await page.getByLabel('Whole word').uncheck();
    await find.fill('a');
    const replaceWith = page.getByRole('textbox', { name: 'Replace with' });
    await replaceWith.fill('o');
    await replaceWith.press('Shift+Enter');
    await page.getByTestId('text-editor-replaced').filter({ hasText: '6 replaced' }).waitFor();
    expect((await editorState(page))?.texts).toEqual(['Le cofé du chot', 'o cofe in concotenote']);

    await replaceWith.press('Escape');
    await page.getByTestId('text-editor-find').waitFor({ state: 'detached' });
    await page.keyboard.press('Control+z');
    await page.waitForFunction(() => {
      const state = (
        globalThis as {
          __pdfTextEditorStore?: { getState(): { pages: { runs: { text: string }[] }[] } };
        }
      ).__pdfTextEditorStore?.getState();
      return (
        state?.pages.flatMap((p) => p.runs.map((r) => r.text)).join('|') ===
        'Le café du chat|A cafe in concatenate'
      );
    });
    await page.context().close();
  });

  it('holds bitmaps only for pages near the view, and drops them after scrolling past', async () => {
    const pages = Array.from({ length: 12 }, (_, i) => ({
      texts: [{ text: `Page ${i + 1} text`, x: 72, y: 700 }],
    }));
    const page = await editorWith({ '/docs/long.pdf': await buildPdf(pages) }, { width: 1200, height: 700 });
    await page.locator('.vq-editor-page[data-rendered="true"]').first().waitFor();
    const stage = page.getByTestId('text-editor-stage');
    await stage.evaluate((element) => element.scrollTo(0, element.scrollHeight));
    await page.locator('.vq-editor-page[data-page-index="11"][data-rendered="true"]').waitFor();
    const held = await page.evaluate(() => {
      const stage = document.querySelector('.vq-editor-stage')!.getBoundingClientRect();
      return [...document.querySelectorAll<HTMLElement>('.vq-editor-page')].map((view) => {
        const box = view.getBoundingClientRect();
        const distance = Math.max(0, stage.top - box.bottom, box.top - stage.bottom);
        const canvas = view.querySelector('canvas')!;
        return { distance, holds: canvas.width > 0 };
      });
    });
    expect(held.filter((view) => view.holds).every((view) => view.distance <= 800)).toBe(true);
    expect(held.some((view) => !view.holds && view.distance > 800)).toBe(true);
    await page.context().close();
  });
});
