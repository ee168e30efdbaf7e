import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { openPage, startSession, type Session } from './support/browser';
import { startPhoneServer, type PhoneServer } from './support/phoneServer';
import { standinBinary } from './support/standinServer';

const binary = standinBinary();
let session: Session;
let server: PhoneServer;
let folder: string;
let fixtures: string;
let origin: string;

function writeFixtures(extra: Record<string, unknown> = {}) {
  writeFileSync(
    fixtures,
    JSON.stringify({ appConfig: { enableMobileScanner: true, frontendUrl: `${origin}/` }, ...extra }),
  );
}

beforeAll(async () => {
  session = await startSession();
  folder = mkdtempSync(join(tmpdir(), 'vq-phone-'));
  fixtures = join(folder, 'fixtures.json');
  writeFileSync(fixtures, '{}');
  if (!binary) return;
  server = await startPhoneServer(binary, session, fixtures);
  origin = server.origin;
});
afterAll(async () => {
  await server?.standin.close();
  await session?.close();
  rmSync(folder, { recursive: true, force: true });
});

async function openDesktop(): Promise<Page> {
  const page = await openPage(session, {
    bridge: {
      responses: {
        start_backend: { value: 'Backend started' },
        get_backend_port: { value: server.standin.port },
      },
    },
    context: { viewport: { width: 1400, height: 900 } },
  });
  await page.goto(session.baseUrl);
  await page.getByText('Open a PDF to get started').waitFor();
  return page;
}

/** Opens the phone dialog from the picker and answers the address its QR code carries. */
async function phoneAddress(desktop: Page): Promise<string> {
  // The empty workbench's button opens the picker (the rail's goes straight to the file chooser).
  await desktop.locator('.vq-empty-workbench').getByRole('button', { name: 'Open from computer' }).click();
  await desktop.getByRole('button', { name: 'From your phone' }).click();
  const code = desktop.locator('svg[data-address]');
  await code.waitFor();
  return (await code.getAttribute('data-address'))!;
}

async function openPhone(address: string): Promise<Page> {
  const context = await session.browser.newContext({ viewport: { width: 390, height: 800 } });
  const phone = await context.newPage();
  await phone.goto(address);
  return phone;
}

async function pngBytes(page: Page, colour: string): Promise<Buffer> {
  const base64 = await page.evaluate((fill) => {
    const canvas = document.createElement('canvas');
    canvas.width = 60;
    canvas.height = 40;
    const context = canvas.getContext('2d')!;
    context.fillStyle = fill;
    context.fillRect(0, 0, 60, 40);
    return canvas.toDataURL('image/png').split(',')[1]!;
  }, colour);
  return Buffer.from(base64, 'base64');
}

async function sendPicture(phone: Page, colour: string) {
  await phone.getByTestId('phone-scanner-files').setInputFiles({
    name: 'photo.png',
    mimeType: 'image/png',
    buffer: await pngBytes(phone, colour),
  });
  await phone.getByRole('button', { name: 'Upload 1 image(s)' }).click();
  await phone.getByText('Upload Successful!').waitFor();
}

const workbenchNames = (desktop: Page) =>
  desktop.evaluate(async () => {
    const seen = new Set<string>();
    for (const node of document.querySelectorAll('[data-file-card], [data-file-id]'))
      seen.add(node.textContent ?? '');
    return [...seen].join('\n');
  });

const api = (path: string, init?: RequestInit) => server.api(path, init);

describe.skipIf(!binary)('phone transfer against the stand-in', () => {
  it('takes pictures from the phone page at the QR address, each arriving as a PDF', async () => {
    writeFixtures();
    const desktop = await openDesktop();
    const address = await phoneAddress(desktop);
    expect(address).toMatch(new RegExp(`^${origin}/mobile-scanner\\?session=[0-9a-f-]{36}$`));

    const phone = await openPhone(address);
    await phone.getByText('File upload').click();
    await sendPicture(phone, '#c03030');
    await desktop.getByText('1 file(s) received').waitFor();
    // The same page can send another; the desktop keeps the session for it.
    await sendPicture(phone, '#3030c0');
    await desktop.getByText('2 file(s) received').waitFor();

    await desktop.keyboard.press('Escape');
    await expect.poll(() => workbenchNames(desktop), { timeout: 20_000 }).toMatch(/scan-\d+-0\.pdf/);
    // Closing the dialog ends the session: the phone's address is no longer valid.
    const id = new URL(address).searchParams.get('session')!;
    await expect.poll(async () => (await api(`validate-session/${id}`)).status).toBe(404);
    await desktop.context().close();
    await phone.context().close();
  }, 90_000);

  it('fetches a phone file by its exact name, even one with a "#"', async () => {
    writeFixtures();
    const desktop = await openDesktop();
    const id = new URL(await phoneAddress(desktop)).searchParams.get('session')!;
    const form = new FormData();
    form.append(
      'files',
      new Blob([new Uint8Array(await pngBytes(desktop, '#30a030'))], { type: 'image/png' }),
      'a#b.png',
    );
    expect((await api(`upload/${id}`, { method: 'POST', body: form })).status).toBe(200);
    await desktop.getByText('1 file(s) received').waitFor();
    await desktop.keyboard.press('Escape');
    await expect.poll(() => workbenchNames(desktop), { timeout: 20_000 }).toContain('a#b.pdf');
    await desktop.context().close();
  }, 60_000);

  it('replaces the QR code when its session expires', async () => {
    writeFixtures({ phoneSessionTtlMs: 2_500 });
    const desktop = await openDesktop();
    const first = await phoneAddress(desktop);
    await desktop.getByText(/This code expires soon/).waitFor();
    await expect
      .poll(() => desktop.locator('svg[data-address]').getAttribute('data-address'), { timeout: 15_000 })
      .not.toBe(first);
    // The desktop removed the expired session when it made the new one.
    const phone = await openPhone(first);
    await phone.getByText('Session not found. Please refresh and try again.').waitFor();
    await desktop.context().close();
    await phone.context().close();
  }, 60_000);

  it('sends a typed signature as JSON and a drawing as a cropped PNG', async () => {
    writeFixtures();
    const id = 'a1b2c3d4-0000-4000-8000-000000000001';
    expect((await api(`create-session/${id}`, { method: 'POST' })).status).toBe(200);
    const phone = await openPhone(`${origin}/mobile-sign?session=${id}`);

    await phone.getByRole('tab', { name: 'Type' }).click();
    await phone.getByLabel('Your name').fill('Ada Lovelace');
    await phone.getByRole('textbox', { name: 'Font' }).click();
    await phone.getByRole('option', { name: 'Georgia' }).click();
    await phone.getByRole('button', { name: 'Send to computer' }).click();
    await phone
      .getByText('Signature sent to your computer. You can send another or close this page.')
      .waitFor();
    expect(await phone.getByLabel('Your name').inputValue()).toBe('');

    await phone.getByRole('tab', { name: 'Draw' }).click();
    const pad = phone.getByTestId('phone-signature-pad');
    const box = (await pad.boundingBox())!;
    await phone.mouse.move(box.x + 100, box.y + 80);
    await phone.mouse.down();
    await phone.mouse.move(box.x + 160, box.y + 120, { steps: 8 });
    await phone.mouse.move(box.x + 220, box.y + 90, { steps: 8 });
    await phone.mouse.up();
    await phone.getByRole('button', { name: 'Send to computer' }).click();
    await expect.poll(async () => (await (await api(`files/${id}`)).json()).files.length).toBe(2);

    const files = (await (await api(`files/${id}`)).json()).files as Array<{
      filename: string;
      contentType: string;
    }>;
    expect(files[0]).toMatchObject({ filename: expect.stringMatching(/^signature-text-\d+\.json$/) });
    const typed = await (await api(`download/${id}/${encodeURIComponent(files[0]!.filename)}`)).json();
    expect(typed).toEqual({ text: 'Ada Lovelace', fontFamily: 'Georgia', color: '#101010' });
    expect(files[1]).toMatchObject({
      filename: expect.stringMatching(/^signature-draw-\d+\.png$/),
      contentType: 'image/png',
    });
    const png = Buffer.from(
      await (await api(`download/${id}/${encodeURIComponent(files[1]!.filename)}`)).arrayBuffer(),
    );
    // The PNG's size from its header: the ink (about 120 x 40 px) and a 12 px margin, not the whole pad.
    const [width, height] = [png.readUInt32BE(16), png.readUInt32BE(20)];
    expect(width).toBeGreaterThan(120);
    expect(width).toBeLessThan(box.width - 60);
    expect(height).toBeLessThan(box.height);
    await phone.context().close();
  }, 60_000);

  it.each([
    ['/mobile-scanner', 'Session not found. Please try again.'],
    ['/mobile-scanner?session=unknown', 'Session not found. Please refresh and try again.'],
    [
      '/mobile-sign?session=unknown',
      'This QR code is no longer valid. Open the Sign tool on your computer and scan the new code',
    ],
  ])('refuses %s', async (path, text) => {
    const phone = await openPhone(`${origin}${path}`);
    await phone.getByText(text).waitFor();
    await phone.context().close();
  });
});
