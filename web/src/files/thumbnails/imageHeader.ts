// Image dimensions read from the first bytes of a file, so a thumbnail can be decoded
// straight at its target size.
import { readBlobBytes } from '../../lib/readBlob';

export interface ImageSize {
  width: number;
  height: number;
}

export const IMAGE_HEADER_BYTES = 262_144;
export const MAX_JPEG_HEADER_BYTES = 4_194_304;

/** The answer of one parse: a size, nothing, or (JPEG only) a need for more bytes. */
type HeaderParse = ImageSize | null | 'more';

const be16 = (b: Uint8Array, at: number) => ((b[at] ?? 0) << 8) | (b[at + 1] ?? 0);
const le16 = (b: Uint8Array, at: number) => (b[at] ?? 0) | ((b[at + 1] ?? 0) << 8);
const le24 = (b: Uint8Array, at: number) => le16(b, at) | ((b[at + 2] ?? 0) << 16);
const le32 = (b: Uint8Array, at: number) => (le24(b, at) | ((b[at + 3] ?? 0) << 24)) >>> 0;
const be32 = (b: Uint8Array, at: number) => ((be16(b, at) << 16) | be16(b, at + 2)) >>> 0;
const ascii = (b: Uint8Array, at: number, length: number) =>
  String.fromCharCode(...b.subarray(at, at + length));

function sized(width: number, height: number): ImageSize | null {
  return width > 0 && height > 0 ? { width, height } : null;
}

function webpSize(b: Uint8Array): ImageSize | null {
  switch (ascii(b, 12, 4)) {
    case 'VP8X':
      return sized(1 + le24(b, 24), 1 + le24(b, 27));
    case 'VP8 ':
      return sized(le16(b, 26) & 0x3fff, le16(b, 28) & 0x3fff);
    case 'VP8L': {
      const bits = le32(b, 21);
      return sized((bits & 0x3fff) + 1, ((bits >>> 14) & 0x3fff) + 1);
    }
    default:
      return null;
  }
}

/** EXIF orientation (1-8) of an APP1 segment's data, or null. */
function exifOrientation(b: Uint8Array, start: number, end: number): number | null {
  if (ascii(b, start, 4) !== 'Exif' || b[start + 4] !== 0 || b[start + 5] !== 0) return null;
  const tiff = start + 6;
  const order = ascii(b, tiff, 2);
  if (order !== 'II' && order !== 'MM') return null;
  const u16 = (at: number) => (order === 'II' ? le16(b, at) : be16(b, at));
  const u32 = (at: number) => (order === 'II' ? le32(b, at) : be32(b, at));
  const ifd = tiff + u32(tiff + 4);
  const count = u16(ifd);
  for (let entry = 0; entry < count; entry++) {
    const at = ifd + 2 + entry * 12;
    if (at + 12 > end) return null;
    if (u16(at) === 274) return u16(at + 8);
  }
  return null;
}

function jpegSize(b: Uint8Array): HeaderParse {
  let orientation: number | null = null;
  let at = 2;
  while (at < b.length) {
    if (b[at] !== 0xff) return null;
    while (b[at] === 0xff) at++; // fill bytes
    if (at >= b.length) break;
    const marker = b[at]!;
    const markerStart = at - 1;
    at++;
    if (marker === 0xd9) return null;
    if (marker === 0x01 || (marker >= 0xd0 && marker <= 0xd8)) continue;
    if (at + 2 > b.length) break;
    const length = be16(b, at);
    if (marker >= 0xc0 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc) {
      if (markerStart + 9 > b.length) break;
      const height = be16(b, markerStart + 5);
      const width = be16(b, markerStart + 7);
      const turned = orientation !== null && orientation >= 5 && orientation <= 8;
      return turned ? sized(height, width) : sized(width, height);
    }
    if (marker === 0xe1 && orientation === null && at + length <= b.length) {
      orientation = exifOrientation(b, at + 2, at + length);
    }
    at += length;
  }
  return 'more';
}

/** Dimensions from an image's first bytes (PNG, GIF, BMP, WebP, JPEG with EXIF turn). */
export function parseImageHeader(b: Uint8Array): HeaderParse {
  if (b[0] === 137 && b[1] === 80 && b[2] === 78 && b[3] === 71) return sized(be32(b, 16), be32(b, 20));
  if (ascii(b, 0, 3) === 'GIF') return sized(le16(b, 6), le16(b, 8));
  if (ascii(b, 0, 2) === 'BM') return sized(Math.abs(le32(b, 18) | 0), Math.abs(le32(b, 22) | 0));
  if (ascii(b, 0, 4) === 'RIFF' && ascii(b, 8, 4) === 'WEBP') return webpSize(b);
  if (b[0] === 0xff && b[1] === 0xd8) return jpegSize(b);
  return null;
}

/** A file's image dimensions, reading 256 KiB and, for a JPEG whose frame lies further, up to 4 MiB. */
export async function readImageSize(file: Blob): Promise<ImageSize | null> {
  const limit = Math.min(file.size, MAX_JPEG_HEADER_BYTES);
  let window = Math.min(file.size, IMAGE_HEADER_BYTES);
  for (;;) {
    const parsed = parseImageHeader(new Uint8Array(await readBlobBytes(file.slice(0, window))));
    if (parsed !== 'more') return parsed;
    if (window >= limit) return null;
    window = Math.min(window * 2, limit);
  }
}
