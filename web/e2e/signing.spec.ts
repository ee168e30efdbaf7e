import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { PDFDict, PDFDocument, PDFName, PDFNumber, PDFString, PDFArray } from 'pdf-lib';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { openPage, startSession, type Session } from './support/browser';
import { openFileEntries } from './support/openFiles';
import { standinBinary, startStandin, type StandinServer } from './support/standinServer';
import { storedFileRecords } from './support/storedFiles';

const binary = standinBinary();
let session: Session;
let standin: StandinServer;
let folder: string;
let fixtures: string;

beforeAll(async () => {
  // Without the stand-in these checks would prove nothing: fail, never skip.
  if (!binary) throw new Error('The stand-in server binary is missing; build it or set VQ_STANDIN_BINARY');
  session = await startSession();
  folder = mkdtempSync(join(tmpdir(), 'vq-signing-'));
  fixtures = join(folder, 'fixtures.json');
  writeFileSync(fixtures, '{}');
  standin = await startStandin(binary, new URL(session.baseUrl).origin, [], {
    VQ_STANDIN_FIXTURES: fixtures,
  });
});
afterAll(async () => {
  await standin?.close();
  await session?.close();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

async function twoPagePdf(): Promise<string> {
  const document = await PDFDocument.create();
  document.addPage([400, 500]);
  document.addPage([400, 500]);
  return Buffer.from(await document.save()).toString('base64');
}

async function openTool(path: string, files: Record<string, string>): Promise<Page> {
  const page = await openPage(session, {
    bridge: {
      responses: { start_backend: { value: 'Backend started' }, get_backend_port: { value: standin.port } },
      files,
      openedFiles: Object.keys(files),
    },
    context: { viewport: { width: 1400, height: 1000 } },
  });
  page.on('console', (message) => {
    if (message.type() === 'error') console.log('[page]', message.text());
  });
  await page.goto(`${session.baseUrl}${path}`);
  return page;
}

/** The Stamp annotations of one page of the stored leaf: name, flags and rectangle. */
async function stampsOf(bytes: Buffer, pageIndex: number) {
  const document = await PDFDocument.load(bytes);
  const annots = document.getPage(pageIndex).node.Annots();
  if (!annots) return [];
  return annots
    .asArray()
    .map((ref) => document.context.lookup(ref, PDFDict))
    .filter((annot) => annot.get(PDFName.of('Subtype')) === PDFName.of('Stamp'))
    .map((annot) => ({
      name: (annot.lookup(PDFName.of('NM')) as PDFString | undefined)?.decodeText() ?? null,
      flags: (annot.lookup(PDFName.of('F')) as PDFNumber | undefined)?.asNumber() ?? 0,
      rect: (annot.lookup(PDFName.of('Rect'), PDFArray).asArray() as PDFNumber[]).map((value) =>
        Math.round(value.asNumber()),
      ),
    }));
}

describe('placing signatures in Chromium', () => {
  it('stamps a typed signature placed on page 2 into the PDF as one new version', async () => {
    const page = await openTool('/sign', { '/tmp/contract.pdf': await twoPagePdf() });
    await page.locator('.vq-page[data-page-index="1"] .vq-page-canvas-host[data-rendered]').waitFor();
    await page.getByTestId('typed-signature-name').fill('Ada Lovelace');
    await page.getByTestId('typed-signature-create').click();
    const layer = page.locator('.vq-page[data-page-index="1"] .vq-signature-layer[data-placing]');
    await layer.waitFor();
    const box = (await layer.boundingBox())!;
    await layer.click({ position: { x: box.width / 2, y: box.height / 2 } });
    await page.locator('.vq-page[data-page-index="1"] .vq-placed-signature').waitFor();
    const [before] = await openFileEntries(page);

    await page.getByTestId('sign-apply').click();
    await expect
      .poll(async () => (await openFileEntries(page))[0]?.id, { timeout: 20_000 })
      .not.toBe(before!.id);
    const leaf = await expect
      .poll(
        async () =>
          (await storedFileRecords(page)).find((record) => record.isLeaf && record.versionNumber === 2),
        {
          timeout: 20_000,
        },
      )
      .toBeTruthy();
    void leaf;
    const records = await storedFileRecords(page);
    const stored = records.find((record) => record.isLeaf)!;
    expect(stored.tools).toContain('sign');
    expect(await stampsOf(stored.bytes, 0)).toEqual([]);
    const stamps = await stampsOf(stored.bytes, 1);
    expect(stamps).toHaveLength(1);
    expect(stamps[0]!.flags).toBe(196);
    // Placed at the page's centre, at most 180 × 60 points.
    const [left, bottom, right, top] = stamps[0]!.rect;
    expect(Math.abs((left! + right!) / 2 - 200)).toBeLessThanOrEqual(2);
    expect(Math.abs((bottom! + top!) / 2 - 250)).toBeLessThanOrEqual(2);
    expect(right! - left!).toBeLessThanOrEqual(181);
    expect(top! - bottom!).toBeLessThanOrEqual(61);
    await page.close();
  });
});
