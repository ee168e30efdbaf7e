import type { Page } from 'playwright-core';
import { PDFDocument, PDFString } from 'pdf-lib';
import { describe, expect, it } from 'vitest';

import { buildPdf } from '../src/textEditor/testing/buildPdf';
import { drawGreyPicture } from './support/greyPicture';
import { signedPdf } from './support/signedPdf';
import { storedFileRecords } from './support/storedFiles';
import { editorPageWith } from './support/textEditorPage';
import { editorToolRig } from './textEditorRig';

const rig = editorToolRig();

const editorWith = (files: Record<string, Uint8Array>, viewport?: { width: number; height: number }) =>
  editorPageWith(rig().session, files, { serverPort: rig().standin.port, viewport });

interface StoreView {
  getState(): {
    dirty: boolean;
    pages: { runs: { id: string; text: string; bounds: { x: number; y: number } }[] }[];
  };
  selection: { get(): { runIds: readonly string[] } };
  setRenderScale(scale: number): void;
}

/** What the editor holds: texts, positions, selection and whether it counts as changed. */
const editorView = (page: Page) =>
  page.evaluate(() => {
    const store = (globalThis as unknown as { __pdfTextEditorStore: StoreView }).__pdfTextEditorStore;
    const state = store.getState();
    const runs = state.pages.flatMap((p) => p.runs);
    return {
      dirty: state.dirty,
      texts: runs.map((r) => r.text),
      positions: runs.map((r) => [Math.round(r.bounds.x * 10) / 10, Math.round(r.bounds.y * 10) / 10]),
      selected: runs.filter((r) => store.selection.get().runIds.includes(r.id)).map((r) => r.text),
    };
  });

/** The stored versions, oldest first, once the store has as many as expected. */
async function versionsOnceThere(page: Page, count: number) {
  await expect
    .poll(async () => (await storedFileRecords(page)).length, { timeout: 30_000 })
    .toBeGreaterThanOrEqual(count);
  return (await storedFileRecords(page))
    .sort((p, q) => p.versionNumber - q.versionNumber)
    .map(({ name, versionNumber, isLeaf }) => ({ name, versionNumber, isLeaf }));
}

async function typeAtEnd(page: Page, runText: string, typed: string) {
  await page.locator('.vq-text-run', { hasText: runText }).first().click();
  await page.keyboard.press('End');
  // One input, so the edit is one history step however slow the machine.
  await page.keyboard.insertText(typed);
  await page.waitForFunction(
    (text) =>
      (globalThis as unknown as { __pdfTextEditorStore: StoreView }).__pdfTextEditorStore
        .getState()
        .pages.some((p) => p.runs.some((r) => r.text === text)),
    runText + typed,
  );
}

/** Waits until the file bar shows the saved name again (no "(unsaved)"). */
const savedAs = (page: Page, name: RegExp) =>
  page.getByTestId('text-editor-file-name').filter({ hasText: name }).waitFor();

describe('text editor file flow', () => {
  it('ignores a save asked for during a save, and keeps document and history after saving', async () => {
    const page = await editorWith({
      '/docs/notes.pdf': await buildPdf([{ texts: [{ text: 'Notes', x: 72, y: 700, size: 18 }] }]),
    });
    await typeAtEnd(page, 'Notes', ' one');

    // Two presses in one task: the second lands while the first save is under way.
    await page.evaluate(() => {
      for (let i = 0; i < 2; i++)
        window.dispatchEvent(new KeyboardEvent('keydown', { key: 's', ctrlKey: true, bubbles: true }));
    });
    await savedAs(page, /^notes_edited\.pdf$/);
    await typeAtEnd(page, 'Notes one', ' two');
    await page.keyboard.press('Control+s');
    await savedAs(page, /^notes_edited\.pdf$/);
    // Had the second press saved too, a fourth version would be there by the time the third is.
    expect(await versionsOnceThere(page, 3)).toEqual([
      { name: 'notes.pdf', versionNumber: 1, isLeaf: false },
      { name: 'notes_edited.pdf', versionNumber: 2, isLeaf: false },
      { name: 'notes_edited.pdf', versionNumber: 3, isLeaf: true },
    ]);

    // The open document stays: both edits undo and redo across the saves.
    await page.locator('.vq-editor-stage').click({ position: { x: 5, y: 5 } });
    await page.keyboard.press('Control+z');
    await expect.poll(async () => (await editorView(page)).texts).toEqual(['Notes one']);
    await page.keyboard.press('Control+z');
    await expect.poll(async () => (await editorView(page)).texts).toEqual(['Notes']);
    await page.keyboard.press('Control+y');
    await expect.poll(async () => (await editorView(page)).texts).toEqual(['Notes one']);
    expect((await editorView(page)).dirty).toBe(true);
    await page.context().close();
  });

  it('asks before the page is left with unsaved edits, and not once they are saved', async () => {
    const page = await editorWith({
      '/docs/leave.pdf': await buildPdf([{ texts: [{ text: 'Leave', x: 72, y: 700, size: 18 }] }]),
    });
    await typeAtEnd(page, 'Leave', ' now');
    const asked: string[] = [];
    page.on('dialog', (dialog) => {
      asked.push(dialog.type());
      void dialog.dismiss();
    });
    await page.close({ runBeforeUnload: true });
    await expect.poll(() => asked).toEqual(['beforeunload']);
    expect(page.isClosed()).toBe(false);
    expect((await editorView(page)).texts).toEqual(['Leave now']);

    await page.keyboard.press('Control+s');
    await savedAs(page, /^leave_edited\.pdf$/);
    await expect.poll(async () => (await editorView(page)).dirty).toBe(false);
    const closed = page.waitForEvent('close');
    await page.close({ runBeforeUnload: true });
    await closed;
    expect(asked).toEqual(['beforeunload']);
    await page.context().close();
  });

  it('asks about a signed file once, then again only when the risks change', async () => {
    const page = await editorWith({ '/docs/signed.pdf': signedPdf(1) });
    const risks = page.getByTestId('text-editor-risks');
    const save = page.getByRole('button', { name: 'Save PDF' });
    await typeAtEnd(page, 'Signed text', ' a');
    await save.click();
    await risks.waitFor();
    await page.getByRole('button', { name: 'Save anyway' }).click();
    await savedAs(page, /^signed_edited\.pdf$/);

    // The same risks: the next save goes through without the question.
    await typeAtEnd(page, 'Signed text a', ' b');
    await save.click();
    await savedAs(page, /^signed_edited\.pdf$/);
    expect((await versionsOnceThere(page, 3)).map((v) => v.versionNumber)).toEqual([1, 2, 3]);
    expect(await risks.count()).toBe(0);

    // A character no font can draw adds a risk: the question comes back, and cancelling saves nothing.
    await typeAtEnd(page, 'Signed text a b', ' \u{13000}');
    await save.click();
    await risks.filter({ hasText: '\u{13000}' }).waitFor();
    await page.getByRole('button', { name: 'Cancel' }).click();
    await risks.waitFor({ state: 'detached' });
    expect((await editorView(page)).dirty).toBe(true);
    expect((await storedFileRecords(page)).length).toBe(3);
    await page.context().close();
  });
});

describe('text editor stage', () => {
  it('holds bitmaps only within 800 px of the view at both ends of a scroll', async () => {
    const pages = Array.from({ length: 12 }, (_, i) => ({
      texts: [{ text: `Page ${i + 1}`, x: 72, y: 700 }],
    }));
    const page = await editorWith({ '/docs/long.pdf': await buildPdf(pages) }, { width: 1200, height: 700 });
    const heldBitmaps = () =>
      page.evaluate(() => {
        const box = document.querySelector('.vq-editor-stage')!.getBoundingClientRect();
        return [...document.querySelectorAll<HTMLElement>('.vq-editor-page')].map((view) => {
          const rect = view.getBoundingClientRect();
          return {
            distance: Math.max(0, box.top - rect.bottom, rect.top - box.bottom),
            holds: view.querySelector('canvas')!.width > 0,
          };
        });
      });
    for (const end of [
      { bottom: true, shown: 11, released: 0 },
      { bottom: false, shown: 0, released: 11 },
    ]) {
      // Pages further down may still be taking their measured height on a loaded machine, so the
      // scroll is repeated until the end's page is drawn rather than aimed once at an early height.
      await page.waitForFunction(
        ({ bottom, shown }) => {
          const element = document.querySelector<HTMLElement>('[data-testid="text-editor-stage"]')!;
          element.scrollTo(0, bottom ? element.scrollHeight : 0);
          return (
            document.querySelector(`.vq-editor-page[data-page-index="${shown}"][data-rendered="true"]`) !==
            null
          );
        },
        end,
        { polling: 250 },
      );
      // The page at the other end gives its bitmap back once the view has moved on.
      await page.waitForFunction(
        (index) =>
          document.querySelector<HTMLCanvasElement>(`.vq-editor-page[data-page-index="${index}"] canvas`)
            ?.width === 0,
        end.released,
      );
      const held = await heldBitmaps();
      expect(held.filter((v) => v.holds).every((v) => v.distance <= 800)).toBe(true);
    }
    await page.context().close();
  });

  it('a marquee over empty page space selects the runs it touches; with Shift it adds to the selection', async () => {
    const page = await editorWith({
      '/docs/three.pdf': await buildPdf([
        {
          texts: [
            { text: 'Alpha', x: 72, y: 700, size: 18 },
            { text: 'Beta', x: 72, y: 650, size: 18 },
            { text: 'Gamma', x: 300, y: 500, size: 18 },
          ],
        },
      ]),
    });
    await page.locator('.vq-editor-page[data-rendered="true"]').first().waitFor();
    const boxOf = async (text: string) =>
      (await page.locator('.vq-text-run', { hasText: text }).boundingBox())!;
    const [alpha, beta, gamma] = [await boxOf('Alpha'), await boxOf('Beta'), await boxOf('Gamma')];
    const drag = async (from: [number, number], to: [number, number], shift = false) => {
      if (shift) await page.keyboard.down('Shift');
      await page.mouse.move(...from);
      await page.mouse.down();
      await page.mouse.move((from[0] + to[0]) / 2, (from[1] + to[1]) / 2);
      await page.mouse.move(...to);
      await page.mouse.up();
      if (shift) await page.keyboard.up('Shift');
    };
    // From the page's blank left margin down over both runs on the left.
    await drag([alpha.x - 30, alpha.y - 10], [alpha.x + 10, beta.y + beta.height / 2]);
    await expect.poll(async () => (await editorView(page)).selected).toEqual(['Alpha', 'Beta']);
    await drag([gamma.x + gamma.width + 20, gamma.y + gamma.height + 10], [gamma.x + 5, gamma.y + 5], true);
    await expect.poll(async () => (await editorView(page)).selected).toEqual(['Alpha', 'Beta', 'Gamma']);
    expect((await editorView(page)).dirty).toBe(false);
    await page.context().close();
  });

  it('Shift while dragging an image corner keeps its aspect ratio', async () => {
    const doc = await PDFDocument.create();
    const pdfPage = doc.addPage([612, 792]);
    drawGreyPicture(doc, pdfPage, { x: 100, y: 600, width: 160, height: 80 });
    const page = await editorWith({ '/docs/picture.pdf': await doc.save({ useObjectStreams: false }) });
    await page.locator('.vq-editor-page[data-rendered="true"]').first().waitFor();
    const bounds = () =>
      page.evaluate(
        () =>
          (
            globalThis as unknown as {
              __pdfTextEditorStore: {
                getState(): { pages: { images: { bounds: { width: number; height: number } }[] }[] };
              };
            }
          ).__pdfTextEditorStore.getState().pages[0]!.images[0]!.bounds,
      );
    await page.getByTestId('text-editor-image').click();
    const pxPerPt = await page
      .locator('.vq-editor-page[data-page-index="0"]')
      .evaluate((view) => view.getBoundingClientRect().width / 612);
    const corner = (await page.locator('.vq-editor-image-corner[data-corner="se"]').boundingBox())!;
    const [x, y] = [corner.x + corner.width / 2, corner.y + corner.height / 2];
    await page.keyboard.down('Shift');
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.move(x + 30, y + 2);
    await page.mouse.move(x + 60, y + 4);
    await page.mouse.up();
    await page.keyboard.up('Shift');
    await expect.poll(async () => (await bounds()).width).toBeGreaterThan(170);
    const after = await bounds();
    expect(after.width / after.height).toBeCloseTo(2, 2);
    // The corner went 60 px in all, whatever the number of moves on the way.
    expect(Math.abs(after.width - (160 + 60 / pxPerPt))).toBeLessThan(1);
    await page.context().close();
  });

  it('a page that fails to draw says so with Retry, the other page is drawn, and Retry draws it', async () => {
    const page = await editorWith({
      '/docs/two.pdf': await buildPdf([
        { texts: [{ text: 'First page', x: 72, y: 700 }] },
        { texts: [{ text: 'Second page', x: 72, y: 700 }] },
      ]),
    });
    await page.locator('.vq-text-run', { hasText: 'Second page' }).waitFor();
    // The engine refuses the second page's drawing; zooming redraws both.
    await page.evaluate(() => {
      interface Engine {
        FPDF_RenderPageBitmap(...args: unknown[]): void;
      }
      const store = (
        globalThis as unknown as {
          __pdfTextEditorStore: StoreView & {
            document: { engine: Engine; page(i: number): { handle: number } };
          };
        }
      ).__pdfTextEditorStore;
      const { engine } = store.document;
      const second = store.document.page(1).handle;
      const draw = engine.FPDF_RenderPageBitmap.bind(engine);
      const failing = globalThis as unknown as { __failSecond: boolean };
      failing.__failSecond = true;
      engine.FPDF_RenderPageBitmap = (...args: unknown[]) => {
        if (failing.__failSecond && args[1] === second) throw new RangeError('no memory for this page');
        draw(...args);
      };
      store.setRenderScale(2);
    });
    const second = page.locator('.vq-editor-page[data-page-index="1"]');
    await second.getByRole('alert').getByText('Failed to render page').waitFor();
    await second.getByText('RangeError: no memory for this page').waitFor();
    const first = page.locator('.vq-editor-page[data-page-index="0"]');
    expect(await first.getByRole('alert').count()).toBe(0);
    const ratio = await page.evaluate(() => devicePixelRatio);
    await expect
      .poll(() => first.locator('canvas').evaluate((canvas: HTMLCanvasElement) => canvas.width))
      .toBe(Math.round(612 * 2 * ratio));

    // The page stays undrawable until Retry is pressed: a redraw of its own before the press
    // (a loaded machine may start one) would otherwise draw it and take the button away.
    await page.evaluate(() =>
      document.addEventListener(
        'click',
        (event) => {
          if ((event.target as Element).closest('.vq-editor-page[data-page-index="1"] button'))
            (globalThis as unknown as { __failSecond: boolean }).__failSecond = false;
        },
        { capture: true },
      ),
    );
    await second.getByRole('button', { name: 'Retry' }).click();
    await expect.poll(() => second.getByRole('alert').count()).toBe(0);
    expect(
      await second.locator('canvas').evaluate((canvas: HTMLCanvasElement) => canvas.width),
    ).toBeGreaterThan(0);
    await page.context().close();
  });

  it('draws a 200 × 200 inch page at 1.5 with the device scale the pixel cap allows', async () => {
    const side = 200 * 72;
    const page = await editorWith({
      '/docs/poster.pdf': await buildPdf([
        { size: [side, side], texts: [{ text: 'Poster', x: 72, y: side - 144, size: 48 }] },
      ]),
    });
    const view = page.locator('.vq-editor-page[data-page-index="0"]');
    await page.locator('.vq-editor-page[data-rendered="true"]').waitFor({ timeout: 60_000 });
    // It opens as wide as the stage; the user zooms to 150 %.
    await page.evaluate(() =>
      (
        window as unknown as { __pdfTextEditorStore: { setRenderScale(scale: number): void } }
      ).__pdfTextEditorStore.setRenderScale(1.5),
    );
    await page.waitForFunction(
      (width) =>
        Math.round(
          document.querySelector('.vq-editor-page[data-page-index="0"]')!.getBoundingClientRect().width,
        ) === width,
      side * 1.5,
    );
    const capped = Math.round(side * Math.sqrt(32_000_000 / (side * side)));
    await page.waitForFunction(
      (width) =>
        document.querySelector<HTMLCanvasElement>('.vq-editor-page[data-page-index="0"] canvas')?.width ===
        width,
      capped,
      { timeout: 60_000 },
    );
    const drawn = await view.evaluate((element) => {
      const canvas = element.querySelector('canvas')!;
      return { css: element.getBoundingClientRect().width, width: canvas.width, height: canvas.height };
    });
    // 1.5 × 14,400 pt on screen; the bitmap holds about 32 million pixels (its sides rounded), not 466 million.
    expect(Math.round(drawn.css)).toBe(side * 1.5);
    expect(drawn.width).toBe(capped);
    expect(drawn.height).toBe(capped);
    expect(drawn.width * drawn.height).toBeLessThan(32_000_000 * 1.001);
    await page.context().close();
  });

  it('Ctrl+drag on a run under 0.5 pt only toggles it in the selection; farther moves it', async () => {
    const page = await editorWith({
      '/docs/two.pdf': await buildPdf([
        {
          texts: [
            { text: 'Left', x: 72, y: 700, size: 18 },
            { text: 'Right', x: 300, y: 700, size: 18 },
          ],
        },
      ]),
    });
    await page.locator('.vq-editor-page[data-rendered="true"]').first().waitFor();
    const left = page.locator('.vq-text-run', { hasText: 'Left' });
    const right = page.locator('.vq-text-run', { hasText: 'Right' });
    const pxPerPt = await page
      .locator('.vq-editor-page[data-page-index="0"]')
      .evaluate((view) => view.getBoundingClientRect().width / 612);

    // One page for every case: each starts from "Left" alone selected.
    for (const { drag, selected, moved } of [
      { drag: 0.3, selected: ['Left', 'Right'], moved: false },
      { drag: 0.45, selected: ['Left', 'Right'], moved: false },
      { drag: 3, selected: ['Left'], moved: true },
    ]) {
      await left.click();
      await expect.poll(async () => (await editorView(page)).selected).toEqual(['Left']);
      const before = await editorView(page);
      const box = (await right.boundingBox())!;
      const x = box.x + box.width / 2;
      const y = box.y + box.height / 2;
      await page.keyboard.down('Control');
      await page.mouse.move(x, y);
      await page.mouse.down();
      await page.mouse.move(x + drag * pxPerPt, y);
      await page.mouse.up();
      await page.keyboard.up('Control');

      if (moved) await expect.poll(async () => (await editorView(page)).dirty).toBe(true);
      else await expect.poll(async () => (await editorView(page)).selected).toEqual(selected);
      const after = await editorView(page);
      expect(after.selected, `after ${drag} pt`).toEqual(selected);
      expect(after.dirty, `after ${drag} pt`).toBe(moved);
      expect(after.positions[0]).toEqual(before.positions[0]);
      expect(after.positions[1]![0]! - before.positions[1]![0]!).toBeCloseTo(moved ? drag : 0, 0);
    }
    await page.context().close();
  });
});

describe('text editor stage overlays and adding', () => {
  it('adds a 360 × 72 pt table of three rows and columns where the page is clicked', async () => {
    const page = await editorWith({
      '/docs/blank.pdf': await buildPdf([{ texts: [{ text: 'Top line', x: 72, y: 740 }] }]),
    });
    await page.locator('.vq-editor-page[data-rendered="true"]').first().waitFor();
    await page.getByRole('button', { name: 'Add table' }).click();
    const view = page.locator('.vq-editor-page[data-page-index="0"]');
    const box = (await view.boundingBox())!;
    await page.mouse.click(box.x + box.width / 4, box.y + box.height / 2);
    const table = await page.waitForFunction(() => {
      const store = (
        globalThis as unknown as {
          __pdfTextEditorStore: {
            getState(): { mode: string; pages: { tables: { colEdges: number[]; rowEdges: number[] }[] }[] };
          };
        }
      ).__pdfTextEditorStore;
      const [first] = store.getState().pages[0]!.tables;
      return first ? { ...first, mode: store.getState().mode } : null;
    });
    const { colEdges, rowEdges, mode } = (await table.jsonValue())!;
    expect(colEdges).toHaveLength(4);
    expect(rowEdges).toHaveLength(4);
    expect(colEdges.at(-1)! - colEdges[0]!).toBeCloseTo(360, 3);
    expect(rowEdges[0]! - rowEdges.at(-1)!).toBeCloseTo(72, 3);
    expect(mode).toBe('select');
    await page.context().close();
  });

  it('outlines form fields and annotations with why their text cannot be edited', async () => {
    const doc = await PDFDocument.load(await buildPdf([{ texts: [{ text: 'Body text', x: 72, y: 700 }] }]));
    const pdfPage = doc.getPage(0);
    doc.getForm().createTextField('name').addToPage(pdfPage, { x: 72, y: 500, width: 200, height: 24 });
    const note = doc.context.register(
      doc.context.obj({
        Type: 'Annot',
        Subtype: 'FreeText',
        Rect: [72, 400, 272, 430],
        Contents: PDFString.of('A note'),
        DA: PDFString.of('/Helv 12 Tf 0 g'),
      }),
    );
    pdfPage.node.addAnnot(note);
    // A sliver is no outline at all.
    const sliver = doc.context.register(
      doc.context.obj({ Type: 'Annot', Subtype: 'Stamp', Rect: [72, 300, 272, 300.5] }),
    );
    pdfPage.node.addAnnot(sliver);
    const page = await editorWith({ '/docs/annotated.pdf': await doc.save({ useObjectStreams: false }) });
    await page.locator('.vq-text-run', { hasText: 'Body text' }).waitFor();
    const outlines = page.locator('.vq-editor-annotation');
    await expect.poll(() => outlines.count()).toBe(2);
    const titles = await outlines.evaluateAll((found) =>
      found.map((outline) => [outline.dataset.kind, outline.getAttribute('title')]),
    );
    expect(titles.sort()).toEqual([
      ['freetext', "Annotation text - not page text, so it can't be edited here"],
      ['widget', "Form field - not page text, so it can't be edited here"],
    ]);
    // A press on one counts as empty page space: it clears the selection.
    await page.locator('.vq-text-run', { hasText: 'Body text' }).click();
    await expect.poll(async () => (await editorView(page)).selected).toEqual(['Body text']);
    await outlines.first().click();
    await expect.poll(async () => (await editorView(page)).selected).toEqual([]);
    await page.context().close();
  });

  it('in a run box Ctrl+D duplicates its run, and Escape leaves the box with nothing selected', async () => {
    const page = await editorWith({
      '/docs/keys.pdf': await buildPdf([{ texts: [{ text: 'Copy me', x: 72, y: 700 }] }]),
    });
    await page.locator('.vq-editor-page[data-rendered="true"]').first().waitFor();
    const box = page.locator('.vq-text-run', { hasText: 'Copy me' }).first();
    await box.click();
    await page.keyboard.press('Control+d');
    await expect.poll(async () => (await editorView(page)).texts).toEqual(['Copy me', 'Copy me']);
    // The copy is selected, as from the panel's button.
    await expect.poll(async () => (await editorView(page)).selected).toEqual(['Copy me']);
    await page.locator('.vq-text-run', { hasText: 'Copy me' }).first().click();
    expect(await page.evaluate(() => document.activeElement?.classList.contains('vq-text-run'))).toBe(true);
    await page.keyboard.press('Escape');
    await expect.poll(async () => (await editorView(page)).selected).toEqual([]);
    expect(await page.evaluate(() => document.activeElement?.classList.contains('vq-text-run'))).toBe(false);
    await page.context().close();
  });

  it('undo while typing leaves the box and brings the old text back into it', async () => {
    const page = await editorWith({
      '/docs/undo.pdf': await buildPdf([{ texts: [{ text: 'Keep this', x: 72, y: 700 }] }]),
    });
    await page.locator('.vq-editor-page[data-rendered="true"]').first().waitFor();
    await typeAtEnd(page, 'Keep this', ' and more');
    const box = page.locator('.vq-text-run', { hasText: 'Keep this' });
    expect(await box.evaluate((element) => element === document.activeElement)).toBe(true);
    await page.keyboard.press('Control+z');
    await expect.poll(async () => (await editorView(page)).texts).toEqual(['Keep this']);
    expect(await page.evaluate(() => document.activeElement?.classList.contains('vq-text-run'))).toBe(false);
    expect(await box.textContent()).toBe('Keep this');
    await page.context().close();
  });

  it('a run or image dragged near an alignment guide lands on it; with Alt, or rulers off, it does not', async () => {
    const doc = await PDFDocument.load(
      await buildPdf([{ texts: [{ text: 'Guided words', x: 72, y: 700, size: 18 }] }]),
    );
    drawGreyPicture(doc, doc.getPage(0), { x: 100, y: 400, width: 120, height: 60 });
    const page = await editorWith({ '/docs/guided.pdf': await doc.save({ useObjectStreams: false }) });
    await page.locator('.vq-editor-page[data-rendered="true"]').first().waitFor();
    const view = page.locator('.vq-editor-page[data-page-index="0"]');
    const pxPerPt = await view.evaluate((element) => element.getBoundingClientRect().width / 612);
    // A vertical guide 300 pt from the page's left edge.
    await page.evaluate(() => {
      const store = (
        globalThis as unknown as {
          __pdfTextEditorStore: { setShowRulers(on: boolean): void; setGuides(guides: unknown[]): void };
        }
      ).__pdfTextEditorStore;
      store.setShowRulers(true);
      store.setGuides([{ id: 'guide-900001', pageIndex: 0, axis: 'vertical', value: 300 }]);
    });
    const guideX = (await view.boundingBox())!.x + 300 * pxPerPt;
    const leftOf = async (selector: string) => (await page.locator(selector).first().boundingBox())!.x;

    // Each drag takes its object 2 px inside its left edge (a guide's own grab zone is 4 px
    // either side of it, so the object is let go of 3 px right of the guide, not left).
    const dragLeftEdgeTo = async (selector: string, to: number, alt: boolean) => {
      const box = (await page.locator(selector).first().boundingBox())!;
      const [x, y] = [box.x + 2, box.y + box.height / 2];
      if (alt) await page.keyboard.down('Alt');
      await page.mouse.move(x, y);
      await page.mouse.down();
      await page.mouse.move(x + (to - box.x) / 2, y);
      await page.mouse.move(x + (to - box.x), y);
      await page.mouse.up();
      if (alt) await page.keyboard.up('Alt');
    };
    const settlesAt = (selector: string, at: number, message: string) =>
      expect.poll(async () => Math.abs((await leftOf(selector)) - at), { message }).toBeLessThan(0.6);
    for (const [selector, label] of [
      ['.vq-text-run', 'run'],
      ['.vq-editor-image', 'image'],
    ] as const) {
      await dragLeftEdgeTo(selector, guideX + 3, true);
      await settlesAt(selector, guideX + 3, `${label} with Alt`);
      await dragLeftEdgeTo(selector, guideX + 40, false);
      await settlesAt(selector, guideX + 40, `${label} far from the guide`);
      await dragLeftEdgeTo(selector, guideX + 3, false);
      await settlesAt(selector, guideX, `${label} near the guide`);
    }
    await page.evaluate(() =>
      (
        globalThis as unknown as { __pdfTextEditorStore: { setShowRulers(on: boolean): void } }
      ).__pdfTextEditorStore.setShowRulers(false),
    );
    await dragLeftEdgeTo('.vq-editor-image', guideX + 40, false);
    await settlesAt('.vq-editor-image', guideX + 40, 'image with rulers off');
    await dragLeftEdgeTo('.vq-editor-image', guideX + 3, false);
    await settlesAt('.vq-editor-image', guideX + 3, 'image with rulers off');
    await page.context().close();
  });
});
