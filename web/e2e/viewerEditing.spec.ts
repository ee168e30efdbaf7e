// The viewer's editing through the whole application on the real engine: what a save, a
// discard and the redaction button leave in the stored versions, read back by PDF.js and
// pdf-lib rather than by the engine that wrote them.
import {
  PDFArray,
  PDFDict,
  PDFDocument,
  PDFHexString,
  PDFName,
  PDFString,
  StandardFonts,
  type PDFRef,
} from 'pdf-lib';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';

import { pictureOf } from './support/pictureOf';
import { storedLeaves } from './support/storedLeaves';
import { viewerRig } from './support/viewerRig';
import { markWords, openTool, pdfText, storedLeaf } from './support/viewerEdits';
import { base64, commentedPdf, textPdf } from './viewerFixtures';

const rig = viewerRig();
const POLL = { timeout: 20_000 };

const WORDS = [{ lines: ['public secret public', 'keep this line'] }];

/** The errors each page logged once open: a failed discard or save leaves only its log line. */
const loggedErrors = new WeakMap<Page, string[]>();

async function openWords(): Promise<Page> {
  const page = await rig.open('words.pdf', base64(await textPdf(WORDS)));
  const errors: string[] = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  loggedErrors.set(page, errors);
  return page;
}

const bar = (page: Page) => page.locator('.vq-viewer-bar');
const dialog = (page: Page) => page.getByRole('dialog');

/**
 * Waits for every dialog to close. A dialog still shown is named by its generated id alone
 * in the wait's own message, so a failure adds what it says (the same question, or another)
 * and what the page logged as errors.
 */
async function dialogClosed(page: Page): Promise<void> {
  try {
    await dialog(page).waitFor({ state: 'detached', ...POLL });
  } catch (error) {
    const shown = await dialog(page)
      .allInnerTexts()
      .catch(() => []);
    throw new Error(
      `${error instanceof Error ? error.message : String(error)}\nStill shown: ${JSON.stringify(shown)}\nLogged: ${JSON.stringify(loggedErrors.get(page) ?? [])}`,
    );
  }
}

/** Page 1's annotations as pdf-lib reads them: subtype, colour (0-255), tool and link address. */
function annotationsOf(bytes: Uint8Array) {
  return PDFDocument.load(bytes).then((document) =>
    (document.getPage(0).node.Annots()?.asArray() ?? []).map((ref) => {
      const dict = document.context.lookup(ref) as PDFDict;
      const text = (value: unknown) =>
        value instanceof PDFString || value instanceof PDFHexString ? value.decodeText() : null;
      const colour = dict.lookup(PDFName.of('C'));
      const custom = text(dict.lookup(PDFName.of('VQCustomData')));
      const action = dict.lookup(PDFName.of('A'));
      return {
        ref: (ref as PDFRef).toString(),
        subtype: dict.lookup(PDFName.of('Subtype'))?.toString(),
        colour:
          colour instanceof PDFArray
            ? colour.asArray().map((value) => Math.round(Number(value.toString()) * 255))
            : null,
        toolId: custom ? (JSON.parse(custom) as { toolId?: string }).toolId : null,
        uri: action instanceof PDFDict ? text(action.lookup(PDFName.of('URI'))) : null,
        inReplyTo: dict.get(PDFName.of('IRT'))?.toString() ?? null,
        name: text(dict.lookup(PDFName.of('NM'))),
      };
    }),
  );
}

/**
 * Waits for the stored version. A version never stored says only "null" in the poll's own
 * message, so a failure adds what the store holds, any dialog still shown and what the page
 * logged as errors.
 */
async function leaf(page: Page, version: number): Promise<Uint8Array> {
  try {
    await expect.poll(() => storedLeaf(page, version), POLL).not.toBeNull();
  } catch (error) {
    const stored = await storedLeaves(page).catch(() => []);
    const shown = await dialog(page)
      .allInnerTexts()
      .catch(() => []);
    throw new Error(
      `version ${version} not stored: ${error instanceof Error ? error.message : String(error)}\nStored: ${JSON.stringify(stored)}\nStill shown: ${JSON.stringify(shown)}\nLogged: ${JSON.stringify(loggedErrors.get(page) ?? [])}`,
    );
  }
  return (await storedLeaf(page, version))!;
}

// Each check starts the application and saves through the file store; a loaded machine needs time.
describe('viewer editing in Chromium', { timeout: 120_000 }, () => {
  it('the bar’s Redact asks about unsaved edits, saves them, opens manual redaction, and Exit leaves it', async () => {
    const page = await openWords();
    await markWords(page, 'public', 'Highlight');
    await page.getByTestId('annotate-tools').waitFor();

    await bar(page).getByRole('button', { name: 'Redact' }).click();
    await dialog(page).getByRole('button', { name: 'Save & Leave' }).click();
    const saved = await annotationsOf(await leaf(page, 2));
    expect(saved.map((item) => item.subtype)).toEqual(['/Highlight']);
    await page.getByTestId('manual-redaction').waitFor(POLL);
    const exit = bar(page).getByRole('button', { name: 'Exit Redaction Mode' });
    await exit.waitFor(POLL);

    await exit.click();
    await page.getByTestId('manual-redaction').waitFor({ state: 'detached', ...POLL });
    await page.locator('[data-tool-id]').first().waitFor(POLL);
    // Nothing unsaved now: the button goes straight into manual redaction.
    await bar(page).getByRole('button', { name: 'Redact' }).click();
    await page.getByTestId('manual-redaction').waitFor(POLL);
    expect(await dialog(page).count()).toBe(0);
    await bar(page).getByRole('button', { name: 'Exit Redaction Mode' }).waitFor(POLL);
    expect(await storedLeaves(page)).toEqual(['words.pdf v2']);
    await page.context().close();
  });

  it('discarding keeps only applied redactions: a new version without the word or the highlight', async () => {
    const page = await openWords();
    await markWords(page, 'public', 'Highlight');
    await page.locator('.vq-page[data-page-index="0"] [data-tool="highlight"]').waitFor();
    await markWords(page, 'secret', 'Redact');
    await page.getByRole('button', { name: 'Apply Redactions (1)' }).click();
    await page.getByRole('button', { name: 'Apply Redactions', exact: true }).waitFor();

    await page.getByRole('button', { name: 'All tools' }).click();
    await dialog(page).getByRole('button', { name: 'Discard & Leave' }).click();
    const bytes = await leaf(page, 2);
    const text = await pdfText(bytes);
    expect(text).not.toContain('secret');
    expect(text).toContain('keep this line');
    expect((await annotationsOf(bytes)).map((item) => item.subtype)).toEqual([]);
    expect(await page.locator('[data-tool="highlight"]').count()).toBe(0);
    await page.context().close();
  });

  it('discarding a highlight alone makes no version', async () => {
    const page = await openWords();
    await markWords(page, 'public', 'Highlight');
    await page.locator('.vq-page[data-page-index="0"] [data-tool="highlight"]').waitFor();
    await page.getByRole('button', { name: 'All tools' }).click();
    await dialog(page).getByRole('button', { name: 'Discard & Leave' }).click();
    // The discard finishes before the picker comes back, so any version would be stored by now.
    await dialogClosed(page);
    await page.locator('[data-tool="highlight"]').waitFor({ state: 'detached', ...POLL });
    expect(await storedLeaves(page)).toEqual(['words.pdf v1']);
    await page.context().close();
  });

  it('highlight, pen, square and note saved with Ctrl+S read back in pdf-lib with their colours and tools', async () => {
    const page = await openWords();
    await markWords(page, 'public', 'Highlight');
    const tools = page.getByTestId('annotate-tools');
    const overlay = page.locator('.vq-page[data-page-index="0"] .vq-page-overlay');
    const box = (await overlay.boundingBox())!;
    await tools.getByRole('button', { name: 'Pen' }).click();
    // Fractions of the page box: its size follows the window and the fitted zoom.
    const at = (x: number, y: number) => [box.x + box.width * x, box.y + box.height * y] as const;
    await page.mouse.move(...at(0.2, 0.4));
    await page.mouse.down();
    for (const step of [0.05, 0.1, 0.15, 0.2]) await page.mouse.move(...at(0.2 + step, 0.4 + step / 2));
    await page.mouse.up();
    await tools.getByRole('button', { name: 'Square' }).click();
    await page.mouse.click(...at(0.25, 0.65));
    await tools.getByRole('button', { name: 'Note' }).click();
    await page.mouse.click(...at(0.6, 0.8));
    await expect.poll(() => page.locator('.vq-page[data-page-index="0"] [data-tool]').count(), POLL).toBe(4);

    await page.locator('.vq-page[data-page-index="0"]').hover();
    await page.keyboard.press('Control+s');
    const saved = await annotationsOf(await leaf(page, 2));
    expect(
      saved
        .map(({ subtype, colour, toolId }) => ({ subtype, colour, toolId }))
        .sort((a, b) => a.toolId!.localeCompare(b.toolId!)),
    ).toEqual([
      { subtype: '/Highlight', colour: [255, 213, 79], toolId: 'highlight' },
      { subtype: '/Ink', colour: [31, 41, 51], toolId: 'ink' },
      // A note's colour entry is its background.
      { subtype: '/FreeText', colour: [255, 248, 225], toolId: 'note' },
      { subtype: '/Square', colour: [207, 91, 91], toolId: 'square' },
    ]);
    await page.context().close();
  });

  it('squares drawn with the panel\u2019s border switched off are saved without one; the menu switches one back on', async () => {
    const page = await openWords();
    await openTool(page, 'annotate');
    const tools = page.getByTestId('annotate-tools');
    const box = (await page.locator('.vq-page[data-page-index="0"] .vq-page-overlay').boundingBox())!;
    const squares = page.locator('.vq-page[data-page-index="0"] [data-tool="square"]');
    await tools.getByRole('button', { name: 'Square' }).click();
    await tools.getByRole('button', { name: 'Border: On' }).click();
    await tools.getByRole('button', { name: 'Border: Off' }).waitFor();
    await page.mouse.click(box.x + box.width * 0.3, box.y + box.height * 0.5);
    await expect.poll(() => squares.count(), POLL).toBe(1);
    // The second square starts without a border too; its own menu gives it one.
    await tools.getByRole('button', { name: 'Square' }).click();
    await page.mouse.click(box.x + box.width * 0.3, box.y + box.height * 0.8);
    await expect.poll(() => squares.count(), POLL).toBe(2);
    await page.getByTestId('annotation-menu').getByRole('button', { name: 'Properties' }).click();
    await page.locator('.mantine-Popover-dropdown').getByRole('button', { name: 'Border: Off' }).click();
    await page.locator('.mantine-Popover-dropdown').getByRole('button', { name: 'Border: On' }).waitFor();

    await page.locator('.vq-page[data-page-index="0"]').hover();
    await page.keyboard.press('Control+s');
    const document = await PDFDocument.load(await leaf(page, 2));
    const widths = (document.getPage(0).node.Annots()?.asArray() ?? []).flatMap((ref) => {
      const dict = document.context.lookup(ref) as PDFDict;
      if (dict.lookup(PDFName.of('Subtype'))?.toString() !== '/Square') return [];
      const style = dict.lookup(PDFName.of('BS'));
      const border = dict.lookup(PDFName.of('Border'));
      const width =
        style instanceof PDFDict
          ? style.lookup(PDFName.of('W'))
          : border instanceof PDFArray
            ? border.lookup(2)
            : undefined;
      return [width === undefined ? 1 : Number(width.toString())];
    });
    expect(widths.sort()).toEqual([0, 1]);
    await page.context().close();
  });

  it('clear all annotations keeps the form’s fields and their widgets', async () => {
    const document = await PDFDocument.create();
    const font = await document.embedFont(StandardFonts.Helvetica);
    const pdfPage = document.addPage([612, 792]);
    pdfPage.drawText('Form page', { x: 72, y: 700, size: 20, font });
    document.getForm().createTextField('name').addToPage(pdfPage, { x: 72, y: 600, width: 200, height: 24 });
    const square = document.context.register(
      document.context.obj({
        Type: 'Annot',
        Subtype: 'Square',
        Rect: [100, 300, 200, 350],
        C: [1, 0, 0],
        F: 4,
      }),
    );
    pdfPage.node.Annots()!.push(square);
    const page = await rig.open('form.pdf', base64(await document.save()));
    await openTool(page, 'annotate');
    const tools = page.getByTestId('annotate-tools');
    await tools.getByRole('button', { name: 'More' }).click();
    await page.getByRole('menuitem', { name: 'Clear all annotations' }).click();
    await dialog(page).getByRole('button', { name: 'Clear', exact: true }).click();
    await page.getByText('All annotations cleared').first().waitFor(POLL);
    await page.getByTestId('annotation-save').click();

    const bytes = await leaf(page, 2);
    expect((await annotationsOf(bytes)).map((item) => item.subtype)).toEqual(['/Widget']);
    const fields = (await PDFDocument.load(bytes)).getForm().getFields();
    expect(fields.map((field) => [field.getName(), field.acroField.getWidgets().length])).toEqual([
      ['name', 1],
    ]);
    await page.context().close();
  });

  it('behind the clear-all question, Delete, undo and page keys leave the document and the view alone', async () => {
    const page = await rig.open('pages.pdf', base64(await textPdf([...WORDS, { lines: ['second page'] }])));
    await markWords(page, 'secret', 'Highlight');
    const highlights = page.locator('.vq-page[data-page-index="0"] [data-tool="highlight"]');
    await highlights.first().waitFor(POLL);
    await highlights.first().click();
    await page.getByTestId('viewer-scroller').hover();
    // Opened without moving the pointer: it still rests on the pages, the highlight stays selected.
    await page
      .getByTestId('annotate-tools')
      .getByRole('button', { name: 'More' })
      .evaluate((button: HTMLElement) => button.click());
    await page
      .getByRole('menuitem', { name: 'Clear all annotations' })
      .evaluate((item: HTMLElement) => item.click());
    await dialog(page).waitFor(POLL);
    for (const key of ['Delete', 'Backspace', 'Control+z', 'End', 'PageDown']) await page.keyboard.press(key);
    await dialog(page).getByRole('button', { name: 'Cancel' }).click();
    await dialogClosed(page);
    expect(await highlights.count()).toBe(1);
    expect(await page.getByRole('textbox', { name: 'Page number' }).inputValue()).toBe('1');
    // With the question gone the same keys reach the viewer again.
    await page.getByTestId('viewer-scroller').hover();
    await page.keyboard.press('Control+z');
    await highlights.first().waitFor({ state: 'detached', ...POLL });
    await page.context().close();
  });

  it('a square dragged on the right page of a turned spread is saved on that page, where it was drawn', async () => {
    const page = await rig.open(
      'spread.pdf',
      base64(await textPdf([{ lines: ['left'] }, { lines: ['right'] }])),
    );
    await openTool(page, 'annotate');
    await page.getByRole('button', { name: 'Dual page' }).click();
    await bar(page).getByRole('button', { name: 'Rotate right' }).click();
    const right = page.locator('.vq-page[data-page-index="1"][data-page-rotation="1"] .vq-page-overlay');
    await right.waitFor(POLL);
    await page.getByTestId('annotate-tools').getByRole('button', { name: 'Square' }).click();
    // Turned a quarter clockwise, the page's lower left corner is the box's top left: a drag
    // 40 to 140 px across and 60 to 200 px down covers x 60–200 and y 40–140 in page units.
    const box = (await right.boundingBox())!;
    const scale = box.height / 612;
    await page.mouse.move(box.x + 40 * scale, box.y + 60 * scale);
    await page.mouse.down();
    await page.mouse.move(box.x + 90 * scale, box.y + 130 * scale);
    await page.mouse.move(box.x + 140 * scale, box.y + 200 * scale);
    await page.mouse.up();
    await page.locator('.vq-page[data-page-index="1"] [data-annotation-holder]').waitFor(POLL);
    expect(await page.locator('.vq-page[data-page-index="0"] [data-annotation-holder]').count()).toBe(0);

    await page.getByTestId('viewer-scroller').hover();
    await page.keyboard.press('Control+s');
    const saved = await PDFDocument.load(await leaf(page, 2));
    const squares = saved.getPages().map((pdfPage) =>
      (pdfPage.node.Annots()?.asArray() ?? []).map((ref) => {
        const dict = saved.context.lookup(ref) as PDFDict;
        return (dict.lookup(PDFName.of('Rect')) as PDFArray)
          .asArray()
          .map((value) => Math.round(Number(value.toString())));
      }),
    );
    expect(squares[0]).toEqual([]);
    expect(squares[1]).toHaveLength(1);
    const [x1, y1, x2, y2] = squares[1]![0]!;
    // Within the stroke's few units of the drawn corners.
    for (const [found, wanted] of [
      [x1, 60],
      [y1, 40],
      [x2, 200],
      [y2, 140],
    ])
      expect(Math.abs(found! - wanted!)).toBeLessThanOrEqual(4);
    await page.context().close();
  });

  it('undo and redo walk back and forth through a highlight, a square, a pen stroke, a note and a deletion', async () => {
    const page = await openWords();
    const tools = page.getByTestId('annotate-tools');
    const shown = () =>
      page
        .locator('.vq-page[data-page-index="0"] [data-annotation-holder] [data-tool]')
        .evaluateAll((items) =>
          items
            .map((item) => item.getAttribute('data-tool'))
            .sort()
            .join(','),
        );
    await markWords(page, 'secret', 'Highlight');
    await expect.poll(shown, POLL).toBe('highlight');
    const overlay = page.locator('.vq-page[data-page-index="0"] .vq-page-overlay');
    const box = (await overlay.boundingBox())!;
    const at = (x: number, y: number) => [box.x + box.width * x, box.y + box.height * y] as const;

    await tools.getByRole('button', { name: 'Square' }).click();
    await page.mouse.click(...at(0.2, 0.5));
    await expect.poll(shown, POLL).toBe('highlight,square');
    await tools.getByRole('button', { name: 'Pen' }).click();
    await page.mouse.move(...at(0.6, 0.4));
    await page.mouse.down();
    for (const step of [0.45, 0.5, 0.55]) await page.mouse.move(...at(0.7, step));
    await page.mouse.up();
    await expect.poll(shown, POLL).toBe('highlight,ink,square');
    await tools.getByRole('button', { name: 'Note' }).click();
    await page.mouse.click(...at(0.3, 0.8));
    await expect.poll(shown, POLL).toBe('highlight,ink,note,square');
    await tools.getByRole('button', { name: 'Select and Edit' }).click();
    await page.locator('[data-annotation-holder] [data-tool="square"]').click();
    await page.keyboard.press('Delete');
    await expect.poll(shown, POLL).toBe('highlight,ink,note');

    await page.getByTestId('viewer-scroller').hover();
    const back = ['highlight,ink,note,square', 'highlight,ink,square', 'highlight,square', 'highlight', ''];
    for (const expected of back) {
      await page.keyboard.press('Control+z');
      await expect.poll(shown, POLL).toBe(expected);
    }
    for (const expected of [...back].reverse().slice(1).concat('highlight,ink,note')) {
      await page.keyboard.press('Control+y');
      await expect.poll(shown, POLL).toBe(expected);
    }
    await page.keyboard.press('Control+s');
    const saved = await annotationsOf(await leaf(page, 2));
    expect(saved.map((item) => item.toolId).sort()).toEqual(['highlight', 'ink', 'note']);
    await page.context().close();
  });

  it('an annotation’s Add link refuses script and file addresses and saves a web one grouped with it', async () => {
    const page = await rig.open('commented.pdf', base64(await commentedPdf()));
    await page.getByRole('button', { name: 'Comments' }).first().click();
    await page.locator('[data-existing-annotation-id="c-1"]').first().click();
    const menu = page.getByTestId('annotation-menu');
    await menu.getByRole('button', { name: 'Add link' }).click();
    const field = page.getByRole('textbox', { name: 'Link address' });
    for (const refused of ['javascript:alert(1)', 'file:///etc/passwd']) {
      await field.fill(refused);
      await field.press('Enter');
      await page.getByText('Only web (http, https) and e-mail (mailto) addresses can be linked.').waitFor();
    }
    await field.fill('https://example.org/ok');
    await field.press('Enter');
    await field.waitFor({ state: 'detached', ...POLL });

    await page.locator('.vq-page[data-page-index="0"]').hover();
    await page.keyboard.press('Control+s');
    const saved = await annotationsOf(await leaf(page, 2));
    const note = saved.find((item) => item.name === 'c-1')!;
    const links = saved.filter((item) => item.subtype === '/Link');
    expect(links.map(({ uri, inReplyTo }) => ({ uri, inReplyTo }))).toEqual([
      { uri: 'https://example.org/ok', inReplyTo: note.ref },
    ]);
    await page.context().close();
  });

  it('a typed signature undone and redone keeps its picture, on the page and in the saved stamp', async () => {
    const page = await openWords();
    await openTool(page, 'sign');
    await page.getByTestId('typed-signature-name').fill('Ada Lovelace');
    await page.getByTestId('typed-signature-create').click();
    const layer = page.locator('.vq-page[data-page-index="0"] .vq-signature-layer[data-placing]');
    await layer.waitFor(POLL);
    const area = (await layer.boundingBox())!;
    await layer.click({ position: { x: area.width / 2, y: area.height * 0.6 } });
    const placed = page.locator('.vq-page[data-page-index="0"] .vq-placed-signature img');
    await placed.waitFor(POLL);
    const picture = await placed.getAttribute('src');
    expect(picture).toMatch(/^data:image\//);

    await page.getByRole('button', { name: 'Undo', exact: true }).click();
    await placed.waitFor({ state: 'detached', ...POLL });
    await page.getByRole('button', { name: 'Redo', exact: true }).click();
    await placed.waitFor(POLL);
    expect(await placed.getAttribute('src')).toBe(picture);
    // Ctrl+Z and Ctrl+Y over the pages take back and bring back the placement, as the buttons do.
    await page.getByTestId('viewer-scroller').hover();
    await page.keyboard.press('Control+z');
    await placed.waitFor({ state: 'detached', ...POLL });
    await page.keyboard.press('Control+y');
    await placed.waitFor(POLL);
    // The picture still draws the name: dark pixels on its light ground.
    const { dark } = await pictureOf(page, '.vq-page[data-page-index="0"] .vq-placed-signature img');
    expect(dark).toBeGreaterThan(50);

    await page.getByTestId('sign-apply').click();
    const saved = await PDFDocument.load(await leaf(page, 2));
    const stamps = (saved.getPage(0).node.Annots()?.asArray() ?? [])
      .map((ref) => saved.context.lookup(ref) as PDFDict)
      .filter((dict) => dict.lookup(PDFName.of('Subtype'))?.toString() === '/Stamp');
    expect(stamps).toHaveLength(1);
    // Its appearance draws a picture.
    const appearance = (stamps[0]!.lookup(PDFName.of('AP')) as PDFDict).lookup(
      PDFName.of('N'),
    ) as unknown as { dict: PDFDict };
    const pictures = (appearance.dict.lookup(PDFName.of('Resources')) as PDFDict | undefined)?.lookup(
      PDFName.of('XObject'),
    ) as PDFDict | undefined;
    expect(pictures?.keys().length ?? 0).toBeGreaterThan(0);
    await page.context().close();
  });

  it('the bar hides the annotations without changing the file, but never while a signature is placed', async () => {
    const page = await openWords();
    await openTool(page, 'annotate');
    const toggle = bar(page).getByRole('button', { name: 'Toggle Annotations Visibility' });
    const hidden = page.locator('.vq-viewer[data-annotations-hidden]');
    const pen = page.getByTestId('annotate-tools').getByRole('button', { name: 'Pen' });
    await toggle.click();
    await hidden.waitFor(POLL);
    expect(await pen.isDisabled()).toBe(true);
    await toggle.click();
    await hidden.waitFor({ state: 'detached', ...POLL });
    expect(await pen.isEnabled()).toBe(true);

    // Hidden, then the sign tool: the layer it places on shows and the toggle waits.
    await toggle.click();
    await hidden.waitFor(POLL);
    await page.getByRole('button', { name: 'All tools' }).click();
    await openTool(page, 'sign');
    await hidden.waitFor({ state: 'detached', ...POLL });
    await expect.poll(() => toggle.isDisabled(), POLL).toBe(true);
    expect(await storedLeaves(page)).toEqual(['words.pdf v1']);
    await page.context().close();
  });

  it('a selected pending mark is removed or applied alone from its own menu', async () => {
    const page = await openWords();
    await markWords(page, 'secret', 'Redact');
    await page.getByTestId('manual-redaction').waitFor(POLL);
    // An area over the second line, drawn as the panel's default mark.
    const overlay = page.locator('.vq-page[data-page-index="0"] .vq-page-overlay');
    const box = (await overlay.boundingBox())!;
    const at = (x: number, y: number) => [box.x + box.width * x, box.y + box.height * y] as const;
    await page.mouse.move(...at(0.08, 0.148));
    await page.mouse.down();
    await page.mouse.move(...at(0.3, 0.16));
    await page.mouse.move(...at(0.5, 0.172));
    await page.mouse.up();
    await page.getByRole('button', { name: 'Apply Redactions (2)' }).waitFor(POLL);

    const marks = page.locator('.vq-page[data-page-index="0"] [data-tool="redact"]');
    const menu = page.getByTestId('redact-mark-menu');
    await marks.first().click();
    await menu.getByRole('button', { name: 'Remove this mark' }).click();
    await page.getByRole('button', { name: 'Apply Redactions (1)' }).waitFor(POLL);
    await marks.first().click();
    await menu.getByRole('button', { name: 'Apply' }).click();
    await page.getByRole('button', { name: 'Apply Redactions', exact: true }).waitFor(POLL);
    await menu.waitFor({ state: 'detached' });

    await page.getByRole('button', { name: 'Save Changes' }).click();
    const text = await pdfText(await leaf(page, 2));
    expect(text).toContain('public secret public');
    expect(text).not.toContain('keep');
    await page.context().close();
  });
});
