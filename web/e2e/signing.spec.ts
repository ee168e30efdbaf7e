import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { PDFDict, PDFDocument, PDFName, PDFNumber, PDFString, PDFArray } from 'pdf-lib';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import type { WetSignature } from '../src/signing/workspace/requestForms';
import { openPage, startSession, type Session } from './support/browser';
import { openFileEntries } from './support/openFiles';
import { standinBinary, startStandin, type StandinServer } from './support/standinServer';
import { storedFileRecords } from './support/storedFiles';

const binary = standinBinary();
let session: Session;
let standin: StandinServer;
let folder: string;
let fixtures: string;
let journal: string;

beforeAll(async () => {
  // Without the stand-in these checks would prove nothing: fail, never skip.
  if (!binary) throw new Error('The stand-in server binary is missing; build it or set VQ_STANDIN_BINARY');
  session = await startSession();
  folder = mkdtempSync(join(tmpdir(), 'vq-signing-'));
  fixtures = join(folder, 'fixtures.json');
  writeFileSync(fixtures, '{}');
  journal = join(folder, 'journal.jsonl');
  standin = await startStandin(binary, new URL(session.baseUrl).origin, [], {
    VQ_STANDIN_FIXTURES: fixtures,
    VQ_STANDIN_JOURNAL: journal,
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
  viewport = { width: 1400, height: 1000 },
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
    context: { viewport },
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

/** Applies what is placed and answers the stored record of the version it makes. */
async function applyAsSecondVersion(page: Page) {
  await page.getByTestId('sign-apply').click();
  await expect
    .poll(async () => (await storedFileRecords(page)).find((record) => record.isLeaf)?.versionNumber, {
      timeout: 20_000,
    })
    .toBe(2);
  return (await storedFileRecords(page)).find((record) => record.isLeaf)!;
}

/** Types "Ada Lovelace" as a signature and places it at the middle of page `index`. */
async function placeTyped(page: Page, index: number) {
  await page.locator(`.vq-page[data-page-index="${index}"] .vq-page-canvas-host[data-rendered]`).waitFor();
  await page.getByTestId('typed-signature-name').fill('Ada Lovelace');
  await page.getByTestId('typed-signature-create').click();
  const layer = page.locator(`.vq-page[data-page-index="${index}"] .vq-signature-layer[data-placing]`);
  await layer.waitFor();
  const box = (await layer.boundingBox())!;
  await layer.click({ position: { x: box.width / 2, y: box.height / 2 } });
  await page.locator(`.vq-page[data-page-index="${index}"] .vq-placed-signature`).waitFor();
}

describe('placing signatures in Chromium', () => {
  it('stamps a typed signature placed on page 2 into the PDF as one new version', async () => {
    const page = await openTool('/sign', { '/tmp/contract.pdf': await twoPagePdf() });
    await placeTyped(page, 1);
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

describe('leaving with placed signatures in Chromium', () => {
  const rail = (page: Page) => page.getByRole('navigation', { name: 'Main navigation' });
  const toLibrary = (page: Page) =>
    rail(page).getByRole('button', { name: 'File library', exact: true }).click();
  const inLibrary = (page: Page) =>
    expect.poll(() => new URL(page.url()).pathname, { timeout: 20_000 }).toMatch(/^\/files/);
  const answer = (page: Page, button: string) =>
    page.getByRole('dialog', { name: 'Unsaved changes' }).getByRole('button', { name: button }).click();

  it('Save & Leave stamps them as Apply does', async () => {
    const page = await openTool('/sign', { '/tmp/leaving.pdf': await twoPagePdf() });
    await placeTyped(page, 1);
    await toLibrary(page);
    await answer(page, 'Save & Leave');
    await inLibrary(page);
    await expect
      .poll(async () => (await storedFileRecords(page)).find((record) => record.isLeaf)?.versionNumber, {
        timeout: 20_000,
      })
      .toBe(2);
    const stored = (await storedFileRecords(page)).find((record) => record.isLeaf)!;
    expect(stored.tools).toContain('sign');
    expect((await stampsOf(stored.bytes, 1)).map((stamp) => stamp.flags)).toEqual([196]);
    await page.close();
  }, 90_000);

  it('Discard & Leave drops them: no version, none placed on return, and nothing left to ask about', async () => {
    const page = await openTool('/sign', { '/tmp/dropped.pdf': await twoPagePdf() });
    await placeTyped(page, 1);
    await toLibrary(page);
    await answer(page, 'Discard & Leave');
    await inLibrary(page);
    await rail(page).getByRole('button', { name: 'Editor', exact: true }).click();
    await page.locator('.vq-page[data-page-index="1"] .vq-page-canvas-host[data-rendered]').waitFor();
    expect(await page.locator('.vq-placed-signature').count()).toBe(0);
    await toLibrary(page);
    await inLibrary(page);
    expect(await page.getByRole('dialog', { name: 'Unsaved changes' }).count()).toBe(0);
    expect((await storedFileRecords(page)).map((record) => record.versionNumber)).toEqual([1]);
    await page.close();
  }, 90_000);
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
    const stored = await applyAsSecondVersion(page);
    const stamps = await stampsOf(stored.bytes, 1);
    expect(stamps.map((stamp) => stamp.flags)).toEqual([196]);
    expect(await stampsOf(stored.bytes, 0)).toEqual([]);
    await page.close();
  }, 90_000);

  it('keeps the placed signature and makes no version when the apply fails', async () => {
    // Without the engine that stamps, the apply cannot finish: the page's own thread cannot
    // fetch the PDFium module. The viewer's engine fetches it from its worker and still draws.
    const page = await openTool('/sign', { '/tmp/failing.pdf': await twoPagePdf() }, (opened) =>
      opened.addInitScript(() => {
        const fetchFromPage = window.fetch.bind(window);
        window.fetch = (input, init) =>
          /pdfium[^/]*\.wasm/u.test(input instanceof Request ? input.url : String(input))
            ? Promise.reject(new TypeError('Failed to fetch'))
            : fetchFromPage(input, init);
      }),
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

describe('a placed signature the exported document already holds in Chromium', () => {
  // Placed items are named "vq-<time in base 36>-<counter>"; with the clock held still, the
  // page's first unlocked Stamps carry every name the first placements can get.
  const FIXED = new Date('2026-03-01T12:00:00Z');
  const names = Array.from({ length: 30 }, (_, index) => `vq-${FIXED.getTime().toString(36)}-${index + 1}`);

  async function pdfWithStamps(): Promise<string> {
    const document = await PDFDocument.create();
    const page = document.addPage([400, 500]);
    const annots = names.map((name) =>
      document.context.register(
        document.context.obj({
          Type: 'Annot',
          Subtype: 'Stamp',
          Rect: [10, 10, 60, 40],
          F: 0,
          NM: PDFString.of(name),
        }),
      ),
    );
    page.node.set(PDFName.of('Annots'), document.context.obj(annots));
    return Buffer.from(await document.save()).toString('base64');
  }

  it('locks the Stamp with the same name instead of drawing it again', async () => {
    const page = await openTool('/sign', { '/tmp/named.pdf': await pdfWithStamps() }, (opened) =>
      opened.clock.setFixedTime(FIXED),
    );
    await placeTyped(page, 0);
    const placed = page.locator('.vq-page[data-page-index="0"] .vq-placed-signature');
    const id = (await placed.getAttribute('data-signature-id'))!;
    expect(names).toContain(id);

    const stored = await applyAsSecondVersion(page);
    const stamps = await stampsOf(stored.bytes, 0);
    expect(stamps).toHaveLength(names.length);
    expect(stamps.find((stamp) => stamp.name === id)).toEqual({
      name: id,
      flags: 196,
      rect: [10, 10, 60, 40],
    });
    expect(stamps.filter((stamp) => stamp.flags !== 0).map((stamp) => stamp.name)).toEqual([id]);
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
    // The participant list stays open after a pick, as a multiple choice does, and may
    // cover the form's buttons: the user closes it first.
    await form.getByLabel('Participants').press('Escape');
    await page.getByRole('option', { name: 'cy', exact: true }).waitFor({ state: 'hidden' });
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
    // Asked inside the application, with the question as the title and what it means below.
    const question = page.getByRole('dialog');
    await question.getByText(/^Finali[sz]e this signing session\?$/).waitFor();
    await question
      .getByText(/^Finali[sz]ing closes this session\. No more signatures can be submitted\.$/)
      .waitFor();
    await page.getByTestId('signing-finalize-confirm-yes').click();
    await expect
      .poll(async () => (await openFileEntries(page)).map((entry) => entry.name), { timeout: 20_000 })
      .toContain('lease_signed.pdf');
    await page.close();
    // The workspace refreshes every 15 s: the signature shows up within one round.
  }, 120_000);
});

interface JournalPart {
  name: string;
  value?: string;
  fileName?: string;
}

/** The multipart fields of the POSTs to `path` the stand-in has seen so far. */
function journalPosts(path: string): Array<Record<string, string>> {
  if (!existsSync(journal)) return [];
  return readFileSync(journal, 'utf8')
    .split('\n')
    .filter((line) => line.trim() !== '')
    .map((line) => JSON.parse(line) as { method: string; path: string; parts?: JournalPart[] })
    .filter((entry) => entry.method === 'POST' && entry.path === path)
    .map((entry) =>
      Object.fromEntries((entry.parts ?? []).map((part) => [part.name, part.value ?? part.fileName ?? ''])),
    );
}

/**
 * Opens a signing request the stand-in invites the user to, creates a typed signature and
 * places one mark at (`at`, `at`) on its first page.
 */
async function placeInvitedMark(invitation: object, at: number) {
  const invited = await fetch(`http://127.0.0.1:${standin.port}/api/v1/standin/signing/invite`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(invitation),
  });
  const { sessionId } = (await invited.json()) as { sessionId: string };
  const page = await openTool('/shared-sign', {});
  await page
    .locator(`[data-testid="signing-row"][data-session-id="${sessionId}"]`)
    .click({ timeout: 30_000 });
  const marks = page.getByTestId('signing-marks');
  await marks.locator('.vq-mark-page[data-page-index="0"] .vq-mark-page-canvas[data-rendered]').waitFor();
  await marks.getByTestId('typed-signature-name').fill('Ada Lovelace');
  await marks.getByTestId('typed-signature-create').click();
  const layer = marks.locator('.vq-mark-page[data-page-index="0"] .vq-mark-layer');
  await marks.locator('.vq-mark-layer[data-placing]').waitFor();
  await layer.click({ position: { x: at, y: at } });
  const placed = marks.locator('.vq-mark');
  await expect.poll(() => placed.count()).toBe(1);
  return { sessionId, page, marks, layer, placed };
}

describe('marks on a request sent to me in Chromium', () => {
  it('places, moves, undoes and redoes a typed mark and sends it with the signature', async () => {
    writeFileSync(fixtures, JSON.stringify({ appConfig: { storageGroupSigningEnabled: true } }));
    const { sessionId, page, marks, layer, placed } = await placeInvitedMark(
      { documentName: 'memo.pdf', workflowMetadata: { showSignature: true, reason: 'Approved' } },
      100,
    );
    const centre = async () => {
      const area = (await layer.boundingBox())!;
      const box = (await placed.first().boundingBox())!;
      return [box.x + box.width / 2 - area.x, box.y + box.height / 2 - area.y];
    };
    /** Whether the mark's centre is within a pixel and a half of (x, y) on the page. */
    const at = (x: number, y: number) => async () => {
      const [cx, cy] = await centre();
      return Math.abs(cx! - x) <= 1.5 && Math.abs(cy! - y) <= 1.5;
    };
    expect(await at(100, 100)()).toBe(true);

    // Move drags the mark; undo puts it back and redo moves it again.
    await marks.getByText('Move', { exact: true }).click();
    const start = (await placed.first().boundingBox())!;
    await page.mouse.move(start.x + start.width / 2, start.y + start.height / 2);
    await page.mouse.down();
    await page.mouse.move(start.x + start.width / 2 + 64, start.y + start.height / 2 + 64, { steps: 6 });
    await page.mouse.up();
    await expect.poll(at(164, 164)).toBe(true);
    await marks.getByTestId('signing-marks-undo').click();
    await expect.poll(at(100, 100)).toBe(true);
    await marks.getByTestId('signing-marks-redo').click();
    await expect.poll(at(164, 164)).toBe(true);

    // A second mark placed and undone is not sent.
    await marks.getByText('Place', { exact: true }).click();
    await layer.click({ position: { x: 400, y: 600 } });
    await expect.poll(() => placed.count()).toBe(2);
    await marks.getByTestId('signing-marks-undo').click();
    await expect.poll(() => placed.count()).toBe(1);

    await page.getByTestId('signing-sign-document').click();
    const signPath = `/api/v1/security/cert-sign/sign-requests/${sessionId}/sign`;
    await expect.poll(() => journalPosts(signPath).length, { timeout: 20_000 }).toBe(1);
    const [sent] = journalPosts(signPath);
    expect(sent).toMatchObject({ certType: 'USER_CERT', showSignature: 'true', reason: 'Approved' });
    const wet = JSON.parse(sent!.wetSignaturesData!) as WetSignature[];
    expect(wet).toHaveLength(1);
    const [mark] = wet;
    expect(mark).toMatchObject({ type: 'text', page: 0 });
    expect(mark!.data.startsWith('data:image/png;base64,')).toBe(true);
    // The 612-point page is drawn 640 px wide: the mark's centre sits at 164 px in points.
    const scale = 640 / 612;
    expect(Math.abs(mark!.x + mark!.width / 2 - 164 / scale)).toBeLessThan(1.5);
    expect(Math.abs(mark!.y + mark!.height / 2 - 164 / scale)).toBeLessThan(1.5);
    // Placed as 150 × 75 px on the page as shown.
    expect(Math.abs(mark!.width - 150 / scale)).toBeLessThan(0.5);
    expect(Math.abs(mark!.height - 75 / scale)).toBeLessThan(0.5);
    await page.close();
  }, 120_000);

  it('resizes a mark from its corners down to 50 × 25 px, deletes another and sends what is left', async () => {
    writeFileSync(fixtures, JSON.stringify({ appConfig: { storageGroupSigningEnabled: true } }));
    const { sessionId, page, marks, layer, placed } = await placeInvitedMark(
      { documentName: 'resize.pdf' },
      200,
    );

    /** The first mark's box on the page, rounded to a tenth of a pixel. */
    const boxOf = async () => {
      const area = (await layer.boundingBox())!;
      const box = (await placed.first().boundingBox())!;
      return [box.x - area.x, box.y - area.y, box.width, box.height].map(
        (value) => Math.round(value * 10) / 10,
      );
    };
    const dragCorner = async (corner: string, dx: number, dy: number) => {
      const handle = (await placed
        .first()
        .locator(`.vq-mark-handle[data-corner="${corner}"]`)
        .boundingBox())!;
      const [x, y] = [handle.x + handle.width / 2, handle.y + handle.height / 2];
      await page.mouse.move(x, y);
      await page.mouse.down();
      await page.mouse.move(x + dx, y + dy, { steps: 5 });
      await page.mouse.up();
    };
    // Centred on the click, which a mouse event gives in whole pixels.
    const [left, top, width, height] = await boxOf();
    expect([width, height]).toEqual([150, 75]);
    expect(Math.abs(left! - 125)).toBeLessThanOrEqual(1);
    expect(Math.abs(top! - 162.5)).toBeLessThanOrEqual(1);
    // The opposite corner stays; shrinking stops at 50 × 25 px. In Move mode too, where the
    // mark's body also follows the pointer, each resize is one step to undo.
    await marks.getByText('Move', { exact: true }).click();
    await dragCorner('se', 50, 25);
    await expect.poll(boxOf).toEqual([left, top, 200, 100]);
    await dragCorner('nw', 300, 300);
    await expect.poll(boxOf).toEqual([left! + 150, top! + 75, 50, 25]);
    await marks.getByTestId('signing-marks-undo').click();
    await expect.poll(boxOf).toEqual([left, top, 200, 100]);
    // Resizing places nothing.
    expect(await placed.count()).toBe(1);

    // A second mark, deleted with its own button, is not sent.
    await marks.getByText('Place', { exact: true }).click();
    await layer.click({ position: { x: 400, y: 600 } });
    await expect.poll(() => placed.count()).toBe(2);
    await placed.nth(1).getByRole('button', { name: 'Delete signature' }).click();
    await expect.poll(() => placed.count()).toBe(1);
    expect(await boxOf()).toEqual([left, top, 200, 100]);

    await page.getByTestId('signing-sign-document').click();
    const signPath = `/api/v1/security/cert-sign/sign-requests/${sessionId}/sign`;
    await expect.poll(() => journalPosts(signPath).length, { timeout: 20_000 }).toBe(1);
    const wet = JSON.parse(journalPosts(signPath)[0]!.wetSignaturesData!) as WetSignature[];
    const scale = 640 / 612;
    expect(wet).toHaveLength(1);
    for (const [key, pixels] of [
      ['x', left!],
      ['y', top!],
      ['width', 200],
      ['height', 100],
    ] as const)
      expect(Math.abs(wet[0]![key] - pixels / scale)).toBeLessThan(0.5);
    await page.close();
  }, 120_000);
});

/**
 * Stands in for the phone-transfer routes: each session answers its list once
 * empty, then with `file`, whose bytes `download` gives.
 */
async function fakePhone(page: Page, file: { name: string; type: string; body: Buffer }) {
  const created: string[] = [];
  const listed = new Map<string, number>();
  await page.route('**/api/v1/mobile-scanner/**', async (route) => {
    const url = new URL(route.request().url());
    const [, , , , action, id] = url.pathname.split('/');
    if (action === 'create-session') {
      created.push(id!);
      return route.fulfill({ json: { expiresAt: Date.now() + 300_000 } });
    }
    if (action === 'files') {
      const seen = listed.get(id!) ?? 0;
      listed.set(id!, seen + 1);
      // Only the first session is sent a file, so a renewed one waits for the phone again.
      const files = seen > 0 && id === created[0] ? [{ filename: file.name, contentType: file.type }] : [];
      return route.fulfill({ json: { files } });
    }
    if (action === 'download') return route.fulfill({ body: file.body, contentType: file.type });
    return route.fulfill({ status: 204 });
  });
  return created;
}

describe('signatures from a phone in Chromium', () => {
  it('turns typed text from the phone into a signature ready to place', async () => {
    const page = await openTool('/sign', { '/tmp/phone.pdf': await twoPagePdf() }, (opened) =>
      fakePhone(opened, {
        name: 'signature-text-1.json',
        type: 'application/json',
        body: Buffer.from(
          JSON.stringify({ text: '  Ada Lovelace ', fontFamily: 'Courier', textColor: '#1d4ed8' }),
        ),
      }),
    );
    await page.getByRole('tab', { name: 'Phone' }).click();
    const code = page.locator('[data-testid="phone-signature"] svg[data-address]');
    const address = await code.getAttribute('data-address', { timeout: 20_000 });
    expect(address).toMatch(/\/mobile-sign\?session=[0-9a-f-]{36}$/);
    await page
      .getByRole('timer')
      .getByText(/^Expires in [45]:\d\d$/)
      .waitFor();

    const unsaved = page.getByTestId('unsaved-signature');
    await unsaved.waitFor({ timeout: 20_000 });
    const image = (await unsaved.locator('img').getAttribute('src'))!;
    expect(image.startsWith('data:image/png;base64,')).toBe(true);
    await page.locator('.vq-page[data-page-index="0"] .vq-signature-layer[data-placing]').waitFor();
    await page.close();
  }, 90_000);

  it('says an unreadable picture failed and offers a new code', async () => {
    let created: string[] = [];
    const page = await openTool('/sign', { '/tmp/phone.pdf': await twoPagePdf() }, async (opened) => {
      created = await fakePhone(opened, {
        name: 'signature-drawing.png',
        type: 'image/png',
        body: Buffer.from('not a picture'),
      });
    });
    await page.getByRole('tab', { name: 'Phone' }).click();
    await page
      .getByText('Could not read that signature. Scan the new code to try again.')
      .waitFor({ timeout: 20_000 });
    await expect.poll(() => created.length, { timeout: 20_000 }).toBe(2);
    const address = await page
      .locator('[data-testid="phone-signature"] svg[data-address]')
      .getAttribute('data-address', { timeout: 20_000 });
    expect(address).toContain(created[1]);
    expect(await page.getByTestId('unsaved-signature').count()).toBe(0);
    await page.close();
  }, 90_000);
});

describe('the signing view in a narrow window in Chromium', () => {
  it('keeps the bottom bar with its badge, opens the sign menu above it and leaves for the tools', async () => {
    writeFileSync(fixtures, JSON.stringify({ appConfig: { storageGroupSigningEnabled: true } }));
    await fetch(`http://127.0.0.1:${standin.port}/api/v1/standin/signing/invite`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ documentName: 'narrow.pdf' }),
    });
    const page = await openTool('/shared-sign', {}, undefined, { width: 900, height: 900 });
    await page.getByTestId('signing-workspace').waitFor({ timeout: 30_000 });
    expect(await page.locator('.vq-rail').isVisible()).toBe(false);
    const bar = page.locator('nav.vq-bottom-bar');
    await expect
      .poll(async () => Number(await bar.locator('.vq-bottom-badge').textContent()), { timeout: 20_000 })
      .toBeGreaterThan(0);

    // The menu opens above the bar; a tool chosen in it shows the tool panel.
    await bar.getByRole('button', { name: /^Sign/ }).click();
    const menu = page.getByTestId('sign-menu');
    await menu.waitFor();
    const [menuBox, barBox] = [(await menu.boundingBox())!, (await bar.boundingBox())!];
    expect(menuBox.y + menuBox.height).toBeLessThanOrEqual(barBox.y + 1);
    await menu.getByTestId('sign-menu-personal').click();
    await page.locator('.vq-narrow[data-view="tools"]').waitFor();
    await expect.poll(() => new URL(page.url()).pathname).toBe('/sign');

    // Back in the signing view, the bar's Tools entry leaves it.
    await bar.getByRole('button', { name: /^Sign/ }).click();
    await page.getByTestId('sign-menu-expand').click();
    await page.getByTestId('signing-workspace').waitFor();
    await bar.getByRole('button', { name: 'Tools' }).click();
    await expect.poll(() => page.getByTestId('signing-workspace').count()).toBe(0);
    expect(new URL(page.url()).pathname).not.toBe('/shared-sign');
    await page.close();
  }, 90_000);
});

describe('sharing a saved signature with everyone in Chromium', () => {
  it.each([
    ['offered to an administrator', true],
    ['not offered to other users', false],
  ])(
    'is %s',
    async (_who, isAdmin) => {
      writeFileSync(fixtures, JSON.stringify({ appConfig: { isAdmin }, signatureLibrary: true }));
      const page = await openTool('/sign', { '/tmp/shared.pdf': await twoPagePdf() });
      await page.getByTestId('typed-signature-name').fill(`Ada ${String(isAdmin)}`);
      await page.getByTestId('typed-signature-create').click();
      await page.getByTestId('unsaved-signature').getByRole('button', { name: 'Save' }).click();
      await page.getByText('Saved to your signatures').waitFor({ timeout: 20_000 });
      const mine = page.getByTestId('saved-signature').filter({ hasText: 'Typed signature' });
      await expect.poll(() => mine.count()).toBeGreaterThan(0);
      const share = page.getByRole('button', { name: 'Share with everyone' });
      if (!isAdmin) {
        expect(await share.count()).toBe(0);
        await page.close();
        return;
      }
      await share.first().click();
      await page.getByText('Everyone can use these').waitFor({ timeout: 20_000 });
      const reply = await fetch(`http://127.0.0.1:${standin.port}/api/v1/proprietary/signatures`);
      const stored = (await reply.json()) as Array<{ signerName?: string; scope: string }>;
      expect(stored.filter((entry) => entry.signerName === 'Ada true').map((entry) => entry.scope)).toEqual([
        'shared',
      ]);
      await page.close();
    },
    90_000,
  );
});

describe('a finalized session of mine in Chromium', () => {
  it('shows its document and says when the signed PDF is not ready yet', async () => {
    writeFileSync(fixtures, JSON.stringify({ appConfig: { storageGroupSigningEnabled: true } }));
    const base = `http://127.0.0.1:${standin.port}/api/v1/security/cert-sign`;
    const form = new FormData();
    form.append('file', new Blob([Buffer.from(await twoPagePdf(), 'base64')]), 'report.pdf');
    form.append('workflowType', 'SIGNING');
    form.append('documentName', 'report.pdf');
    form.append('participantUserIds[0]', '2');
    const created = (await (await fetch(`${base}/sessions`, { method: 'POST', body: form })).json()) as {
      sessionId: string;
    };
    await standinPost('/api/v1/standin/signing/sign-as', { sessionId: created.sessionId, userId: 2 });
    expect((await fetch(`${base}/sessions/${created.sessionId}/finalize`, { method: 'POST' })).ok).toBe(true);

    const page = await openTool('/shared-sign', {});
    await page.getByRole('tab', { name: 'Completed' }).click();
    await page.locator(`[data-testid="signing-row"][data-session-id="${created.sessionId}"]`).click();
    const detail = page.getByTestId('signing-session-detail');
    await detail.locator('.vq-mark-page[data-page-index="1"] .vq-mark-page-canvas[data-rendered]').waitFor();

    // The server may still be writing the signed file.
    await page.route('**/signed-pdf', (route) =>
      route.fulfill({ status: 404, json: { message: 'Not yet' } }),
    );
    await detail.getByRole('button', { name: 'Load Signed PDF' }).click();
    const toast = page.getByTestId('toast').filter({ hasText: 'PDF Not Ready' });
    await toast.waitFor();
    const more = toast.locator('[aria-expanded="false"]');
    if (await more.count()) await more.click();
    await expect(toast.getByTestId('toast-body').textContent()).resolves.toBe(
      'The signed PDF is being generated. Please try again in a moment.',
    );
    expect(await openFileEntries(page)).toEqual([]);
    await page.close();
  }, 90_000);
});

describe("the participants' marks on my session in Chromium", () => {
  it("shows each participant's placed mark read-only: dashed, in their colour, without handles or delete", async () => {
    writeFileSync(fixtures, JSON.stringify({ appConfig: { storageGroupSigningEnabled: true } }));
    const base = `http://127.0.0.1:${standin.port}/api/v1/security/cert-sign`;
    const form = new FormData();
    form.append('file', new Blob([Buffer.from(await twoPagePdf(), 'base64')]), 'deed.pdf');
    form.append('documentName', 'deed.pdf');
    form.append('participantUserIds[0]', '2');
    form.append('participantUserIds[1]', '3');
    const created = (await (await fetch(`${base}/sessions`, { method: 'POST', body: form })).json()) as {
      sessionId: string;
    };
    // A red 2 × 1 PNG, so the mark's picture is drawn too.
    const png =
      'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAYAAAD0In+KAAAADklEQVR4nGP4z8DwH4QBEfcD/ePF9e8AAAAASUVORK5CYII=';
    const placed = (page: number, x: number, y: number) => ({
      type: 'image',
      data: png,
      page,
      x,
      y,
      width: 150,
      height: 75,
    });
    await standinPost('/api/v1/standin/signing/sign-as', {
      sessionId: created.sessionId,
      userId: 2,
      wetSignatures: [placed(0, 10, 20)],
    });
    await standinPost('/api/v1/standin/signing/sign-as', {
      sessionId: created.sessionId,
      userId: 3,
      wetSignatures: [placed(1, 200, 300)],
    });

    const page = await openTool('/shared-sign', {});
    await page
      .locator(`[data-testid="signing-row"][data-session-id="${created.sessionId}"]`)
      .click({ timeout: 30_000 });
    const detail = page.getByTestId('signing-session-detail');
    const boxes = detail.locator('.vq-mark');
    await expect.poll(() => boxes.count(), { timeout: 20_000 }).toBe(2);
    // The 400 × 500 point pages are drawn 640 px wide: 1.6 px per point.
    const looks = (pageIndex: number) =>
      detail.locator(`.vq-mark-page[data-page-index="${pageIndex}"]`).evaluate((pageBox) => {
        const mark = pageBox.querySelector<HTMLElement>('.vq-mark')!;
        const style = getComputedStyle(mark);
        const outer = pageBox.getBoundingClientRect();
        const inner = mark.getBoundingClientRect();
        return {
          box: [inner.left - outer.left, inner.top - outer.top, inner.width, inner.height].map(Math.round),
          border: `${style.borderTopStyle} ${style.borderTopColor}`,
          readOnly: mark.dataset.readOnly ?? null,
          owner: mark.title,
          picture: !!mark.querySelector('img[src^="data:image/png"]'),
          controls: mark.querySelectorAll('button, .vq-mark-handle').length,
        };
      });
    expect(await looks(0)).toEqual({
      box: [16, 32, 240, 120],
      border: 'dashed rgb(0, 122, 204)',
      readOnly: 'true',
      owner: 'bob',
      picture: true,
      controls: 0,
    });
    expect(await looks(1)).toMatchObject({ box: [320, 480, 240, 120], owner: 'cy', controls: 0 });
    expect((await looks(1)).border).toMatch(/^dashed rgb/);
    expect((await looks(1)).border).not.toBe('dashed rgb(0, 122, 204)');
    await expect(detail.getByRole('button', { name: 'Delete signature' }).count()).resolves.toBe(0);
    await page.close();
  }, 90_000);
});

describe('the sign tool when group signing is on in Chromium', () => {
  it('offers a request for signatures that opens the create form', async () => {
    writeFileSync(fixtures, JSON.stringify({ appConfig: { storageGroupSigningEnabled: true } }));
    const page = await openTool('/sign', { '/tmp/ask.pdf': await twoPagePdf() });
    await page.getByTestId('sign-request-signatures').click({ timeout: 30_000 });
    await page.getByTestId('signing-create-form').getByText('ask.pdf').waitFor({ timeout: 20_000 });
    // Back in the list, the rail's Sign menu asks for a new request again: the workspace shown follows it.
    await page.getByTestId('signing-create-form').getByRole('button', { name: 'Back' }).click();
    await page.getByTestId('signing-create').waitFor();
    await page.locator('.vq-rail button[aria-label^="Sign"]').click();
    await page.getByTestId('sign-menu').getByRole('button', { name: 'Request signatures' }).click();
    await page.getByTestId('signing-create-form').getByText('ask.pdf').waitFor({ timeout: 10_000 });
    await page.close();
  }, 90_000);
});

describe('the signature library in Chromium', () => {
  it('puts a signature saved as default first and renames one', async () => {
    writeFileSync(fixtures, '{}');
    const page = await openTool('/sign', { '/tmp/library.pdf': await twoPagePdf() });
    const saveTyped = async (name: string, asDefault: boolean) => {
      await page.getByTestId('typed-signature-name').fill(name);
      await page.getByTestId('typed-signature-create').click();
      const unsaved = page.getByTestId('unsaved-signature');
      if (asDefault) await unsaved.getByLabel('Make default').check();
      await unsaved.getByRole('button', { name: 'Save' }).click();
      await unsaved.waitFor({ state: 'detached' });
    };
    // Newest first, except the default, which leads.
    await saveTyped('Ada Lovelace', true);
    await saveTyped('Bob Byron', false);
    const labels = () => page.getByTestId('saved-signature').allTextContents();
    await expect.poll(labels).toEqual(['Typed signature', 'Typed signature 2']);

    page.once('dialog', (dialog) => void dialog.accept('Witness'));
    await page.getByRole('button', { name: 'Rename' }).last().click();
    await expect.poll(labels).toEqual(['Typed signature', 'Witness']);
    await page.close();
  }, 90_000);
});
