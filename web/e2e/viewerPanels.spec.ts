// The viewer's Layers sidebar in Chromium: two layers with the same name switch
// separately, hiding one stores a version where only that one is off, and with unsaved
// viewer edits a switch first asks, so the rewrite never drops those edits.
import { PDFArray, PDFDict, PDFDocument, PDFName, PDFRef, PDFString } from 'pdf-lib';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';

import { storedFileRecords } from './support/storedFiles';
import { viewerRig } from './support/viewerRig';
import { base64 } from './viewerFixtures';

const rig = viewerRig();

/** One page and two optional content groups both called "Notes", both on; `note` adds a sticky note. */
async function twinLayersPdf(note = false): Promise<{ bytes: Uint8Array; refs: string[] }> {
  const document = await PDFDocument.create();
  const page = document.addPage([300, 400]);
  const context = document.context;
  if (note)
    page.node.set(
      PDFName.of('Annots'),
      context.obj([
        context.register(
          context.obj({
            Type: 'Annot',
            Subtype: 'Text',
            F: 4,
            Rect: [40, 340, 64, 364],
            Contents: PDFString.of('Check this'),
            NM: PDFString.of('n-1'),
          }),
        ),
      ]),
    );
  const groups = [0, 1].map(() =>
    context.register(context.obj({ Type: 'OCG', Name: PDFString.of('Notes') })),
  );
  document.catalog.set(
    PDFName.of('OCProperties'),
    context.obj({ OCGs: groups, D: { Order: groups, ON: groups, OFF: [] } }),
  );
  return { bytes: await document.save(), refs: groups.map((ref) => ref.toString()) };
}

/** The ON and OFF lists of the stored version `versionNumber`, once it exists. */
async function layerStateOf(page: Page, versionNumber: number) {
  const leaf = (await storedFileRecords(page)).find((record) => record.versionNumber === versionNumber);
  if (!leaf) return null;
  const config = (await PDFDocument.load(leaf.bytes)).catalog
    .lookup(PDFName.of('OCProperties'), PDFDict)
    .lookup(PDFName.of('D'), PDFDict);
  const refsOf = (key: string) =>
    (config.lookupMaybe(PDFName.of(key), PDFArray)?.asArray() ?? []).map((ref) =>
      ref instanceof PDFRef ? ref.toString() : String(ref),
    );
  return { on: refsOf('ON'), off: refsOf('OFF') };
}

/** The subtypes of the annotations on the first page of the stored version. */
async function annotationsOf(page: Page, versionNumber: number) {
  const record = (await storedFileRecords(page)).find((each) => each.versionNumber === versionNumber)!;
  const [first] = (await PDFDocument.load(record.bytes)).getPages();
  return (first!.node.lookupMaybe(PDFName.of('Annots'), PDFArray)?.asArray() ?? []).map((ref) =>
    String(first!.doc.context.lookup(ref, PDFDict).get(PDFName.of('Subtype'))),
  );
}

describe('layers sidebar in Chromium', { timeout: 90_000 }, () => {
  it('hides one of two layers named alike and stores only its reference as off', async () => {
    const { bytes, refs } = await twinLayersPdf();
    const page = await rig.open('layers.pdf', base64(bytes));
    await page.locator('button[aria-label="Layers"]').click();
    const boxes = page.getByRole('checkbox', { name: 'Notes' });
    await expect.poll(() => boxes.count(), { timeout: 15_000 }).toBe(2);
    await boxes.nth(1).uncheck();

    const stored = () => layerStateOf(page, 2);
    await expect.poll(stored, { timeout: 15_000 }).toEqual({ on: [refs[0]], off: [refs[1]] });
    expect(await boxes.nth(0).isChecked()).toBe(true);
    await page.context().close();
  });

  it('asks before a switch while viewer edits are unsaved, and keeping them cancels the switch', async () => {
    const { bytes, refs } = await twinLayersPdf(true);
    const page = await rig.open('noted.pdf', base64(bytes));
    // An unsaved edit: the file's own sticky note cleared from the comments.
    await page.getByRole('button', { name: 'Comments' }).first().click();
    await page.locator('[data-comment-id="n-1"]').waitFor();
    await page.getByRole('button', { name: 'Clear all comments' }).first().click();
    await page.getByRole('dialog').getByRole('button', { name: 'Clear all comments' }).click();
    await page.locator('[data-comment-id="n-1"]').waitFor({ state: 'detached' });

    await page.locator('button[aria-label="Layers"]').click();
    const boxes = page.getByRole('checkbox', { name: 'Notes' });
    await expect.poll(() => boxes.count(), { timeout: 15_000 }).toBe(2);
    await boxes.nth(1).click();
    const guard = page.getByRole('dialog', { name: 'Unsaved changes' });
    await guard.getByRole('button', { name: 'Keep Working' }).click();
    await guard.waitFor({ state: 'detached' });
    expect(await boxes.nth(1).isChecked()).toBe(true);
    expect((await storedFileRecords(page)).map((record) => record.versionNumber)).toEqual([1]);

    // Saving first keeps the cleared note cleared in the version the switch then writes.
    await boxes.nth(1).click();
    await guard.getByRole('button', { name: 'Save & Leave' }).click();
    await expect
      .poll(() => layerStateOf(page, 3), { timeout: 20_000 })
      .toEqual({ on: [refs[0]], off: [refs[1]] });
    expect(await annotationsOf(page, 2)).toEqual([]);
    expect(await annotationsOf(page, 3)).toEqual([]);
    await page.context().close();
  });
});
