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

const ADA_TOKEN = `h.${Buffer.from(JSON.stringify({ sub: 'ada' })).toString('base64url')}.s`;

async function openTool(
  path: string,
  files: Record<string, string>,
  beforeLoad?: (page: Page) => Promise<unknown>,
): Promise<Page> {
  const page = await openPage(session, {
    bridge: {
      responses: {
        start_backend: { value: 'Backend started' },
        get_backend_port: { value: standin.port },
        get_auth_token: { value: ADA_TOKEN },
      },
      files,
      openedFiles: Object.keys(files),
    },
    context: { viewport: { width: 1400, height: 1000 } },
  });
  page.on('console', (message) => {
    if (message.type() === 'error') console.log('[page]', message.text());
  });
  await beforeLoad?.(page);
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

describe('drawn signatures and failed applies in Chromium', () => {
  /** Draws a stroke on the pad, then places the drawing at the centre of page 2. */
  async function drawAndPlace(page: Page) {
    await page.locator('.vq-page[data-page-index="1"] .vq-page-canvas-host[data-rendered]').waitFor();
    await page.getByRole('tab', { name: 'Draw' }).click();
    const pad = page.getByTestId('signature-pad');
    const box = (await pad.boundingBox())!;
    await page.mouse.move(box.x + 30, box.y + 100);
    await page.mouse.down();
    for (let step = 1; step <= 12; step += 1)
      await page.mouse.move(box.x + 30 + step * 15, box.y + 100 - (step % 2) * 40, { steps: 3 });
    await page.mouse.up();
    const layer = page.locator('.vq-page[data-page-index="1"] .vq-signature-layer[data-placing]');
    await layer.waitFor();
    const area = (await layer.boundingBox())!;
    await layer.click({ position: { x: area.width / 2, y: area.height / 2 } });
    await page.locator('.vq-page[data-page-index="1"] .vq-placed-signature').waitFor();
  }

  it('stamps a drawn signature into page 2 as one locked Stamp', async () => {
    const page = await openTool('/sign', { '/tmp/drawn.pdf': await twoPagePdf() });
    await drawAndPlace(page);
    await page.getByTestId('sign-apply').click();
    await expect
      .poll(async () => (await storedFileRecords(page)).find((record) => record.isLeaf)?.versionNumber, {
        timeout: 20_000,
      })
      .toBe(2);
    const stored = (await storedFileRecords(page)).find((record) => record.isLeaf)!;
    const stamps = await stampsOf(stored.bytes, 1);
    expect(stamps.map((stamp) => stamp.flags)).toEqual([196]);
    expect(await stampsOf(stored.bytes, 0)).toEqual([]);
    await page.close();
  }, 90_000);

  it('keeps the placed signature and makes no version when the apply fails', async () => {
    // Without the engine that stamps, the apply cannot finish.
    const page = await openTool('/sign', { '/tmp/failing.pdf': await twoPagePdf() }, (opened) =>
      opened.route('**/*pdfium*.wasm*', (route) => route.abort()),
    );
    await drawAndPlace(page);
    const [before] = await openFileEntries(page);
    await page.getByTestId('sign-apply').click();
    await page.getByText('Could not apply signatures').waitFor({ timeout: 20_000 });
    await expect(page.locator('.vq-page[data-page-index="1"] .vq-placed-signature').count()).resolves.toBe(1);
    expect((await openFileEntries(page)).map((entry) => entry.id)).toEqual([before!.id]);
    expect((await storedFileRecords(page)).filter((record) => record.isLeaf)).toHaveLength(1);
    await page.close();
  }, 90_000);
});

async function standinPost(path: string, body: object): Promise<void> {
  const reply = await fetch(`http://127.0.0.1:${standin.port}${path}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
  });
  expect(reply.ok).toBe(true);
}

interface OwnSession {
  sessionId: string;
  documentName: string;
  participants: Array<Record<string, unknown>>;
}

async function ownSessions(): Promise<OwnSession[]> {
  const reply = await fetch(`http://127.0.0.1:${standin.port}/api/v1/security/cert-sign/sessions`);
  return (await reply.json()) as OwnSession[];
}

describe('group signing in Chromium', () => {
  it('creates a request for two users, marks the signed session unread until viewed and finalizes it', async () => {
    writeFileSync(fixtures, JSON.stringify({ appConfig: { storageGroupSigningEnabled: true } }));
    const page = await openTool('/shared-sign', { '/tmp/lease.pdf': await twoPagePdf() });
    page.on('dialog', (dialog) => void dialog.accept());
    await page.getByTestId('signing-workspace').waitFor();
    await expect.poll(async () => (await openFileEntries(page)).length, { timeout: 20_000 }).toBe(1);

    await page.getByTestId('signing-create').click();
    const form = page.getByTestId('signing-create-form');
    await form.getByText('lease.pdf').waitFor();
    await form.getByLabel('Participants').click();
    await page.getByRole('option', { name: 'Bob Byron (@bob)' }).click();
    await page.getByRole('option', { name: 'cy', exact: true }).click();
    await expect(page.getByRole('option', { name: 'Robot (@robot)' }).count()).resolves.toBe(0);
    await expect(page.getByRole('option', { name: 'Ada Lovelace (@ada) (You)' }).count()).resolves.toBe(1);
    await form.getByRole('button', { name: 'Send request' }).click();
    await page.getByTestId('signing-row').first().waitFor();

    const [created] = await ownSessions();
    expect(created!.documentName).toBe('lease.pdf');
    await standinPost('/api/v1/standin/signing/sign-as', { sessionId: created!.sessionId, userId: 2 });

    const row = page.locator(`[data-testid="signing-row"][data-session-id="${created!.sessionId}"]`);
    await expect.poll(() => row.textContent(), { timeout: 30_000 }).toContain('1/2 signatures');
    const badge = page.locator('.vq-rail .vq-rail-badge');
    await expect.poll(() => badge.textContent(), { timeout: 10_000 }).toBe('1');

    // A second window of the same profile shows the same badge, and viewing in the first clears both.
    const second = await page.context().newPage();
    await second.goto(`${session.baseUrl}/`);
    const secondBadge = second.locator('.vq-rail .vq-rail-badge');
    await expect.poll(() => secondBadge.textContent(), { timeout: 20_000 }).toBe('1');

    await row.click();
    await page.getByTestId('signing-session-detail').waitFor();
    await expect.poll(() => badge.count(), { timeout: 10_000 }).toBe(0);
    await expect.poll(() => secondBadge.count(), { timeout: 10_000 }).toBe(0);
    await second.close();

    // Participants: cy is removed, then invited again with a default reason.
    const detail = page.getByTestId('signing-session-detail');
    const rows = detail.getByTestId('signing-participant');
    await expect.poll(() => rows.count()).toBe(2);
    await rows.filter({ hasText: 'cy' }).getByRole('button', { name: 'Remove participant' }).click();
    await expect.poll(() => rows.count(), { timeout: 20_000 }).toBe(1);
    await detail.getByTestId('signing-add-participants').click();
    await detail.getByLabel('Participants').click();
    await expect(page.getByRole('option', { name: 'Bob Byron (@bob)' }).count()).resolves.toBe(0);
    await page.getByRole('option', { name: 'cy', exact: true }).click();
    await detail.getByLabel('Default reason (optional)').fill('Witness');
    await detail.getByRole('button', { name: 'Add Participants' }).click();
    await expect.poll(() => rows.count(), { timeout: 20_000 }).toBe(2);
    const [again] = await ownSessions();
    expect(again!.participants.at(-1)).toMatchObject({ userId: 3, defaultReason: 'Witness' });

    await page.getByTestId('signing-finalize').click();
    await expect
      .poll(async () => (await openFileEntries(page)).map((entry) => entry.name), { timeout: 20_000 })
      .toContain('lease_signed.pdf');
    await page.close();
    // The workspace refreshes every 15 s: the signature shows up within one round.
  }, 120_000);
});
