// The form layers over the viewer in Chromium: the file's own button and signature
// pictures, the fill controls saved through the form bar, and PDF scripts that log
// without ever reaching the page's globals, the shell or the server.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

import { PDFDocument } from 'pdf-lib';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';

import { pictureOf } from './support/pictureOf';
import { storedFileRecords } from './support/storedFiles';
import { storedLeaves } from './support/storedLeaves';
import { viewerRig } from './support/viewerRig';

// A text field, a check box, two script buttons, a drawn signature field and an empty one.
const FORM_PDF = readFileSync(
  fileURLToPath(new URL('../../testing/fixtures/forms/layers.pdf', import.meta.url)),
).toString('base64');

const rig = viewerRig();

interface Opened {
  page: Page;
  logs: string[];
  /** Every address the page asked for, in order. */
  requests: string[];
}

async function openForm(): Promise<Opened> {
  const logs: string[] = [];
  const requests: string[] = [];
  const page = await rig.open('form.pdf', FORM_PDF, (opening) => {
    opening.on('console', (message) => logs.push(message.text()));
    opening.on('request', (request) => requests.push(request.url()));
  });
  return { page, logs, requests };
}

const POLL = { timeout: 15_000 };

const control = (page: Page, name: string) => page.locator(`.vq-form-layer [data-field-name="${name}"]`);

// A loaded machine needs time for the page to start and for each save to show.
describe('form layers in Chromium', { timeout: 90_000 }, () => {
  it("draws the file's button and signature pictures, and a box for a signature field that draws nothing", async () => {
    const { page } = await openForm();
    await page.locator('img[data-button-appearance="greet"]').waitFor();
    const button = await pictureOf(page, 'img[data-button-appearance="greet"]');
    expect(button.width).toBeGreaterThan(0);
    // The button's blue background, not the page's white.
    expect(button.centre[2]).toBeGreaterThan(button.centre[0]! + 100);

    await page.locator('img[data-signature-field="approved"]').waitFor();
    const signature = await pictureOf(page, 'img[data-signature-field="approved"]');
    expect(signature.centre).toEqual([255, 0, 0, 255]);
    const witness = page.locator('[data-signature-field="witness"]');
    await expect.poll(() => witness.evaluate((element) => element.tagName), POLL).toBe('DIV');
    expect(await witness.textContent()).toContain('Signature');
    await page.context().close();
  });

  it('leaves the fields off the page picture, so each is drawn once, by the layers', async () => {
    const { page } = await openForm();
    const button = 'img[data-button-appearance="greet"]';
    const signature = 'img[data-signature-field="approved"]';
    await page.locator(button).waitFor();
    await page.locator(signature).waitFor();
    // The page picture under each layer picture: white page, not the blue button nor the red signature.
    const canvasUnder = (selector: string) =>
      page.locator(selector).evaluate((element) => {
        const canvas = element
          .closest('.vq-page')!
          .querySelector<HTMLCanvasElement>('canvas.vq-page-canvas')!;
        const area = canvas.getBoundingClientRect();
        const box = element.getBoundingClientRect();
        const x = Math.round(((box.left + box.width / 2 - area.left) * canvas.width) / area.width);
        const y = Math.round(((box.top + box.height / 2 - area.top) * canvas.height) / area.height);
        return [...canvas.getContext('2d')!.getImageData(x, y, 1, 1).data];
      });
    await expect.poll(() => canvasUnder(button), POLL).toEqual([255, 255, 255, 255]);
    await expect.poll(() => canvasUnder(signature), POLL).toEqual([255, 255, 255, 255]);
    // The layers still draw them.
    expect((await pictureOf(page, signature)).centre).toEqual([255, 0, 0, 255]);
    await page.context().close();
  });

  it('runs the allowed script, and the escape logs its refusal without a request or a shell call', async () => {
    const { page, logs, requests } = await openForm();
    await control(page, 'greet').click();
    await expect.poll(() => logs, POLL).toContain('[PDF JS] alert: hello from the form');

    const requestsBefore = requests.length;
    const bridgeBefore = await page.evaluate(() => window.__fakeBridge!.calls.length);
    await control(page, 'escape').click();
    await expect.poll(() => logs, POLL).toContain('[PDF JS] Execution blocked: unsupported script');
    // A click on the other button afterwards proves the page had time to act on the first.
    await control(page, 'greet').click();
    await expect
      .poll(() => logs.filter((line) => line.includes('hello from the form')), POLL)
      .toHaveLength(2);
    expect(requests.slice(requestsBefore).filter((url) => !url.startsWith('data:'))).toEqual([]);
    // The application's own update check, made once the start has settled, is not the script's.
    const newCalls = await page.evaluate(
      (before) => window.__fakeBridge!.calls.slice(before).map((call) => call.cmd),
      bridgeBefore,
    );
    expect(newCalls.filter((cmd) => cmd !== 'check_for_update')).toEqual([]);
    await page.context().close();
  });

  it('fills the controls on the page and the form bar saves the values as version 2', async () => {
    const { page } = await openForm();
    await control(page, 'name').fill('Ada Lovelace');
    await control(page, 'agree').click();
    await expect.poll(() => control(page, 'agree').getAttribute('aria-checked'), POLL).toBe('true');
    const bar = page.getByTestId('form-bar');
    await bar.getByText('You have unsaved changes').waitFor();
    await bar.getByRole('button', { name: 'Apply Changes' }).click();
    const stored = async () =>
      (await storedFileRecords(page)).find((record) => record.isLeaf && record.versionNumber === 2) ?? null;
    await expect.poll(stored, POLL).not.toBeNull();
    const form = (await PDFDocument.load((await stored())!.bytes)).getForm();
    expect(form.getTextField('name').getText()).toBe('Ada Lovelace');
    expect(form.getCheckBox('agree').isChecked()).toBe(true);
    await page.context().close();
  });

  it('the form bar downloads the filled file under its own name and stores no version', async () => {
    const { page } = await openForm();
    await control(page, 'name').fill('Grace Hopper');
    const bar = page.getByTestId('form-bar');
    await bar.getByText('You have unsaved changes').waitFor();
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      bar.getByRole('button', { name: 'Download PDF' }).click(),
    ]);
    expect(download.suggestedFilename()).toBe('form.pdf');
    const path = await download.path();
    const form = (await PDFDocument.load(readFileSync(path))).getForm();
    expect(form.getTextField('name').getText()).toBe('Grace Hopper');
    // Both buttons are free again, and the values stay unsaved in the viewer.
    await expect.poll(() => bar.getByRole('button', { name: 'Apply Changes' }).isEnabled(), POLL).toBe(true);
    expect(await storedLeaves(page)).toEqual(['form.pdf v1']);
    await page.context().close();
  });
});
