import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { startSession, type Session } from './support/browser';
import { startPhoneServer, type PhoneServer } from './support/phoneServer';
import { standinBinary } from './support/standinServer';

// The phone scanner's camera, fed by Chromium's fake capture device with a picture of a
// light sheet lying askew on a dark table, as a phone held over a desk sees it.
const FRAME = { width: 640, height: 480 };
// Clockwise from the top left; opposite sides are equal, so the straightened sheet is
// about 292 x 282 px.
const SHEET = [
  { x: 180, y: 90 },
  { x: 470, y: 120 },
  { x: 440, y: 400 },
  { x: 150, y: 370 },
];
const STRAIGHTENED = { width: 292, height: 282 };

/** Inside a convex, clockwise (in screen coordinates) polygon. */
function inside(x: number, y: number): boolean {
  return SHEET.every((a, index) => {
    const b = SHEET[(index + 1) % SHEET.length]!;
    return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x) >= 0;
  });
}

/** A short YUV4MPEG2 clip (4:2:0) that Chromium's fake camera plays in a loop. */
function sheetVideo(): Buffer {
  const { width, height } = FRAME;
  const luma = Buffer.alloc(width * height);
  for (let y = 0; y < height; y++)
    for (let x = 0; x < width; x++) luma[y * width + x] = inside(x, y) ? 235 : 40;
  const chroma = Buffer.alloc((width / 2) * (height / 2) * 2, 128);
  const frame = Buffer.concat([Buffer.from('FRAME\n'), luma, chroma]);
  return Buffer.concat([
    Buffer.from(`YUV4MPEG2 W${width} H${height} F10:1 Ip A1:1 C420jpeg\n`),
    frame,
    frame,
  ]);
}

/** Width and height from a JPEG's start-of-frame segment. */
function jpegSize(jpeg: Buffer): { width: number; height: number } {
  let offset = 2;
  while (offset < jpeg.length) {
    const marker = jpeg[offset + 1]!;
    const length = jpeg.readUInt16BE(offset + 2);
    if (marker >= 0xc0 && marker <= 0xc3)
      return { height: jpeg.readUInt16BE(offset + 5), width: jpeg.readUInt16BE(offset + 7) };
    offset += 2 + length;
  }
  throw new Error('no frame header');
}

const binary = standinBinary();
let session: Session;
let server: PhoneServer;
let folder: string;

beforeAll(async () => {
  folder = mkdtempSync(join(tmpdir(), 'vq-camera-'));
  const video = join(folder, 'sheet.y4m');
  writeFileSync(video, sheetVideo());
  session = await startSession([
    '--use-fake-device-for-media-stream',
    '--use-fake-ui-for-media-stream',
    `--use-file-for-fake-video-capture=${video}`,
  ]);
  if (!binary) return;
  const fixtures = join(folder, 'fixtures.json');
  writeFileSync(fixtures, '{}');
  server = await startPhoneServer(binary, session, fixtures);
});
afterAll(async () => {
  await session?.close();
  await server?.standin.close();
  rmSync(folder, { recursive: true, force: true });
  // Closing the browser takes a while on a loaded machine; the stand-in's stop is bounded by its close.
}, 90_000);

const api = (path: string, init?: RequestInit) => server.api(path, init);

/** Any pixel of the outline colour on the canvas over the camera picture. */
const outlineShown = (phone: Page) =>
  phone.evaluate(() => {
    const overlay = document.querySelector<HTMLCanvasElement>('video + canvas');
    const context = overlay?.getContext('2d');
    if (!overlay || !context || overlay.width === 0) return false;
    const { data } = context.getImageData(0, 0, overlay.width, overlay.height);
    for (let index = 0; index < data.length; index += 4)
      if (data[index] === 0 && data[index + 1] === 255 && data[index + 2] === 0 && data[index + 3] === 255)
        return true;
    return false;
  });

/** The share of light pixels in a JPEG, decoded by the page. */
const lightShare = (phone: Page, jpeg: Buffer) =>
  phone.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (char) => char.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/jpeg' }));
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d')!;
    context.drawImage(bitmap, 0, 0);
    const { data } = context.getImageData(0, 0, bitmap.width, bitmap.height);
    let light = 0;
    for (let index = 0; index < data.length; index += 4) if (data[index]! > 128) light++;
    return light / (data.length / 4);
  }, jpeg.toString('base64'));

type Setup = 'detecting' | 'detection off' | 'scripts missing';

describe.skipIf(!binary)('phone scanner camera', () => {
  it.each<[Setup, { width: number; height: number } | null]>([
    // The sheet found: cut out and straightened, nearly all sheet.
    ['detecting', STRAIGHTENED],
    // Otherwise the whole frame, table and all.
    ['detection off', null],
    ['scripts missing', null],
  ])(
    'captures with %s',
    async (setup, cut) => {
      const id = crypto.randomUUID();
      expect((await api(`create-session/${id}`, { method: 'POST' })).status).toBe(200);
      const context = await session.browser.newContext({ viewport: { width: 390, height: 800 } });
      if (setup === 'scripts missing') await context.route('**/vendor/jscanify/**', (route) => route.abort());
      const phone = await context.newPage();
      await phone.goto(`${server.origin}/mobile-scanner?session=${id}`);
      await phone.getByText('Camera', { exact: true }).click();
      // Loading the detection engine keeps a slow machine's page busy for a while.
      await expect
        .poll(() => phone.evaluate(() => document.querySelector('video')?.videoWidth ?? 0), {
          timeout: 30_000,
        })
        .toBe(FRAME.width);
      if (setup === 'detecting') {
        // OpenCV's nine megabytes take long to compile on a loaded machine; only a broken build reaches this limit.
        await expect
          .poll(() => phone.evaluate(() => typeof (window as { cv?: { Mat?: unknown } }).cv?.Mat), {
            timeout: 150_000,
          })
          .toBe('function');
        await expect.poll(() => outlineShown(phone), { timeout: 30_000 }).toBe(true);
      } else if (setup === 'detection off') {
        await phone.getByText('Edge detection').click();
        expect(await phone.getByLabel('Edge detection').isChecked()).toBe(false);
      }
      await phone.getByRole('button', { name: 'Capture' }).click();
      await phone.getByRole('button', { name: 'Upload 1 image(s)' }).click();
      await phone.getByText('Upload Successful!').waitFor();

      const [file] = (await (await api(`files/${id}`)).json()).files as Array<{ filename: string }>;
      expect(file!.filename).toMatch(/^scan-\d+-0\.jpg$/);
      const jpeg = Buffer.from(
        await (await api(`download/${id}/${encodeURIComponent(file!.filename)}`)).arrayBuffer(),
      );
      const size = jpegSize(jpeg);
      const share = await lightShare(phone, jpeg);
      if (cut) {
        // Found on a 160 px copy of the frame, so each corner may be a few pixels off.
        expect(Math.abs(size.width - cut.width)).toBeLessThan(20);
        expect(Math.abs(size.height - cut.height)).toBeLessThan(20);
        expect(share).toBeGreaterThan(0.9);
      } else {
        expect(size).toEqual(FRAME);
        expect(share).toBeLessThan(0.4);
      }
      await context.close();
    },
    240_000,
  );
});
