// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { IMAGE_HEADER_BYTES, parseImageHeader, readImageSize } from './imageHeader';
import { thumbnailSize } from './imageThumbnail';
import { calculateScaleFromFileSize } from './renderScale';

const text = (value: string) => [...value].map((char) => char.charCodeAt(0));
const u16le = (value: number) => [value & 0xff, (value >> 8) & 0xff];
const u16be = (value: number) => [(value >> 8) & 0xff, value & 0xff];
const u24le = (value: number) => [...u16le(value & 0xffff), (value >> 16) & 0xff];
const u32le = (value: number) => [...u16le(value & 0xffff), ...u16le((value >>> 16) & 0xffff)];
const u32be = (value: number) => [...u16be((value >>> 16) & 0xffff), ...u16be(value & 0xffff)];
const pad = (bytes: number[], length: number) => [
  ...bytes,
  ...new Array(Math.max(0, length - bytes.length)).fill(0),
];

function at(base: number[], offset: number, values: number[]): number[] {
  const out = pad(base, offset + values.length);
  out.splice(offset, values.length, ...values);
  return out;
}

const webp = (kind: string) => [...text('RIFF'), ...u32le(100), ...text('WEBP'), ...text(kind)];

/** A JPEG header: SOI, optional EXIF orientation, filler segments, fill bytes, then the frame. */
function jpeg(
  width: number,
  height: number,
  options: { orientation?: number; fillerSegments?: number } = {},
): Uint8Array {
  const parts: number[][] = [[0xff, 0xd8]];
  if (options.orientation) {
    const tiff = [
      ...text('MM'),
      ...[0, 42],
      ...u32be(8),
      ...u16be(1),
      ...u16be(274),
      ...u16be(3),
      ...u32be(1),
      ...u16be(options.orientation),
      ...[0, 0],
    ];
    const data = [...text('Exif'), 0, 0, ...tiff];
    parts.push([0xff, 0xe1, ...u16be(data.length + 2), ...data]);
  }
  const filler = new Uint8Array(65537).fill(0x20);
  filler.set([0xff, 0xfe, ...u16be(65535)]);
  const tail = [
    ...[0xff, 0xff, 0xff, 0xd0], // fill bytes, then a marker without length
    ...[0xff, 0xc4, ...u16be(4), 0, 0], // a Huffman table, which is no frame
    ...[0xff, 0xc2, ...u16be(17), 8, ...u16be(height), ...u16be(width), 3, ...new Array(9).fill(0)],
    ...[0xff, 0xd9],
  ];
  const segments = options.fillerSegments ?? 0;
  const head = parts.flat();
  const out = new Uint8Array(head.length + segments * filler.length + tail.length);
  out.set(head);
  for (let index = 0; index < segments; index++) out.set(filler, head.length + index * filler.length);
  out.set(tail, head.length + segments * filler.length);
  return out;
}

describe('parseImageHeader', () => {
  it.each<[string, number[], { width: number; height: number } | null]>([
    [
      'PNG',
      at([137, 80, 78, 71, 13, 10, 26, 10, ...u32be(13), ...text('IHDR')], 16, [
        ...u32be(640),
        ...u32be(480),
      ]),
      { width: 640, height: 480 },
    ],
    ['GIF', [...text('GIF89a'), ...u16le(33), ...u16le(44)], { width: 33, height: 44 }],
    [
      'BMP with negative height',
      at(text('BM'), 18, [...u32le(200), ...u32le(-150 >>> 0)]),
      { width: 200, height: 150 },
    ],
    ['WebP VP8X', at(webp('VP8X'), 24, [...u24le(1919), ...u24le(1079)]), { width: 1920, height: 1080 }],
    [
      'WebP VP8 (scale bits masked)',
      at(webp('VP8 '), 26, [...u16le(0xc000 | 300), ...u16le(0x4000 | 200)]),
      { width: 300, height: 200 },
    ],
    ['WebP VP8L', at(webp('VP8L'), 21, u32le(((250 - 1) << 14) | (400 - 1))), { width: 400, height: 250 }],
    ['WebP of an unknown kind', webp('ABCD'), null],
    ['unknown bytes', text('hello world'), null],
  ])('%s', (_name, bytes, expected) => {
    expect(parseImageHeader(new Uint8Array(pad(bytes, 64)))).toEqual(expected);
  });

  it('walks JPEG markers past fill bytes and non-frame markers', () => {
    expect(parseImageHeader(jpeg(1024, 768))).toEqual({ width: 1024, height: 768 });
  });

  it('swaps a JPEG turned by EXIF orientation 6, and gives 240 × 320 for 4000 × 3000', () => {
    const size = parseImageHeader(jpeg(4000, 3000, { orientation: 6 }));
    expect(size).toEqual({ width: 3000, height: 4000 });
    expect(thumbnailSize(size as { width: number; height: number }, 320)).toEqual({
      width: 240,
      height: 320,
    });
    expect(parseImageHeader(jpeg(4000, 3000, { orientation: 3 }))).toEqual({ width: 4000, height: 3000 });
  });

  it('asks for more bytes when a JPEG frame lies beyond the window', () => {
    expect(parseImageHeader(jpeg(10, 20, { fillerSegments: 5 }).subarray(0, IMAGE_HEADER_BYTES))).toBe(
      'more',
    );
  });
});

describe('readImageSize', () => {
  it('grows the window for a JPEG whose frame lies past 256 KiB', async () => {
    const bytes = jpeg(1234, 567, { fillerSegments: 5 });
    expect(bytes.length).toBeGreaterThan(IMAGE_HEADER_BYTES);
    expect(await readImageSize(new File([bytes as BlobPart], 'big.jpg'))).toEqual({
      width: 1234,
      height: 567,
    });
  });

  it('gives nothing for a JPEG without a frame', async () => {
    expect(await readImageSize(new File([new Uint8Array([0xff, 0xd8, 0xff, 0xd9])], 'x.jpg'))).toBeNull();
  });
});

describe('thumbnail sizes', () => {
  it.each([
    [{ width: 100, height: 50 }, 320, { width: 100, height: 50 }],
    [{ width: 3200, height: 10 }, 320, { width: 320, height: 1 }],
    [{ width: 641, height: 480 }, 320, { width: 320, height: 240 }],
  ])('%j at %i → %j', (size, side, expected) => {
    expect(thumbnailSize(size, side)).toEqual(expected);
  });

  const MiB = 1024 * 1024;
  it.each([
    [0, 1],
    [10 * MiB - 1, 1],
    [10 * MiB, 0.8],
    [50 * MiB - 1, 0.8],
    [50 * MiB, 0.6],
    [200 * MiB - 1, 0.6],
    [200 * MiB, 0.4],
    [500 * MiB - 1, 0.4],
    [500 * MiB, 0.3],
  ])('render scale for %i bytes is %f', (size, scale) => {
    expect(calculateScaleFromFileSize(size)).toBe(scale);
  });
});
