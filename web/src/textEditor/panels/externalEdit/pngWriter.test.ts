// @vitest-environment node
import { inflateSync } from 'node:zlib';

import { describe, expect, it } from 'vitest';

import { adler32, crc32, encodePng, storedZlib } from './pngWriter';

/** The chunks of a PNG, each with whether its CRC holds. */
function chunks(png: Uint8Array) {
  const view = new DataView(png.buffer, png.byteOffset, png.byteLength);
  const found: Array<{ type: string; data: Uint8Array; crcOk: boolean }> = [];
  for (let at = 8; at < png.length;) {
    const length = view.getUint32(at);
    const type = String.fromCharCode(...png.subarray(at + 4, at + 8));
    const data = png.subarray(at + 8, at + 8 + length);
    found.push({
      type,
      data,
      crcOk: view.getUint32(at + 8 + length) === crc32(png.subarray(at + 4, at + 8 + length)),
    });
    at += 12 + length;
  }
  return found;
}

describe('the PNG writer', () => {
  it('knows the standard check values', () => {
    const text = new TextEncoder().encode('123456789');
    expect(crc32(text)).toBe(0xcbf43926);
    expect(adler32(new TextEncoder().encode('Wikipedia'))).toBe(0x11e60398);
  });

  it.each([
    ['compressed', true, 3, 2],
    ['stored', false, 3, 2],
    // Rows of 4 × 20,000 + 1 bytes: two stored blocks and more.
    ['stored over several blocks', false, 20_000, 2],
  ])('writes %s RGBA rows with filter 0 that read back', async (_, compress, width, height) => {
    const rgba = new Uint8Array(width * height * 4).map((_, i) => (i * 37) % 256);
    const png = await encodePng({ rgba, width, height }, compress);
    expect([...png.subarray(0, 8)]).toEqual([137, 80, 78, 71, 13, 10, 26, 10]);
    const parts = chunks(png);
    expect(parts.map((part) => [part.type, part.crcOk])).toEqual([
      ['IHDR', true],
      ['IDAT', true],
      ['IEND', true],
    ]);
    const header = new DataView(parts[0]!.data.buffer, parts[0]!.data.byteOffset);
    expect([header.getUint32(0), header.getUint32(4), ...parts[0]!.data.subarray(8)]).toEqual([
      width,
      height,
      8,
      6,
      0,
      0,
      0,
    ]);
    const raw = inflateSync(parts[1]!.data);
    expect(raw.length).toBe((width * 4 + 1) * height);
    for (let row = 0; row < height; row += 1) {
      const start = row * (width * 4 + 1);
      expect(raw[start]).toBe(0);
      expect(
        Buffer.compare(
          raw.subarray(start + 1, start + 1 + width * 4),
          rgba.subarray(row * width * 4, (row + 1) * width * 4),
        ),
      ).toBe(0);
    }
  });

  it('ends stored data with one final block, empty input included', () => {
    expect([...storedZlib(new Uint8Array(0))]).toEqual([0x78, 0x01, 1, 0, 0, 0xff, 0xff, 0, 0, 0, 1]);
    expect(inflateSync(storedZlib(new Uint8Array(70_000).fill(7))).length).toBe(70_000);
  });
});
