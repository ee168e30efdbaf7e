// The viewer's Layers sidebar in Chromium: two layers with the same name switch
// separately, and hiding one stores a version where only that one is off.
import { PDFArray, PDFDict, PDFDocument, PDFName, PDFRef, PDFString } from 'pdf-lib';
import { describe, expect, it } from 'vitest';

import { storedFileRecords } from './support/storedFiles';
import { viewerRig } from './support/viewerRig';
import { base64 } from './viewerFixtures';

const rig = viewerRig();

/** One page and two optional content groups both called "Notes", both on. */
async function twinLayersPdf(): Promise<{ bytes: Uint8Array; refs: string[] }> {
  const document = await PDFDocument.create();
  document.addPage([300, 400]);
  const context = document.context;
  const groups = [0, 1].map(() =>
    context.register(context.obj({ Type: 'OCG', Name: PDFString.of('Notes') })),
  );
  document.catalog.set(
    PDFName.of('OCProperties'),
    context.obj({ OCGs: groups, D: { Order: groups, ON: groups, OFF: [] } }),
  );
  return { bytes: await document.save(), refs: groups.map((ref) => ref.toString()) };
}

describe('layers sidebar in Chromium', { timeout: 90_000 }, () => {
  it('hides one of two layers named alike and stores only its reference as off', async () => {
    const { bytes, refs } = await twinLayersPdf();
    const page = await rig.open('layers.pdf', base64(bytes));
    await page.locator('button[aria-label="Layers"]').click();
    const boxes = page.getByRole('checkbox', { name: 'Notes' });
    await expect.poll(() => boxes.count(), { timeout: 15_000 }).toBe(2);
    await boxes.nth(1).uncheck();

    const stored = async () => {
      const leaf = (await storedFileRecords(page)).find(
        (record) => record.isLeaf && record.versionNumber === 2,
      );
      if (!leaf) return null;
      const config = (await PDFDocument.load(leaf.bytes)).catalog
        .lookup(PDFName.of('OCProperties'), PDFDict)
        .lookup(PDFName.of('D'), PDFDict);
      const refsOf = (key: string) =>
        (config.lookupMaybe(PDFName.of(key), PDFArray)?.asArray() ?? []).map((ref) =>
          ref instanceof PDFRef ? ref.toString() : String(ref),
        );
      return { on: refsOf('ON'), off: refsOf('OFF') };
    };
    await expect.poll(stored, { timeout: 15_000 }).toEqual({ on: [refs[0]], off: [refs[1]] });
    expect(await boxes.nth(0).isChecked()).toBe(true);
    await page.context().close();
  });
});
