// Turning an uploaded picture of a signature into a clean image: pure functions
// over RGBA buffers, so the rules run the same in tests and in the page.

export interface Rgba {
  width: number;
  height: number;
  data: Uint8ClampedArray<ArrayBuffer>;
}

export type InkColour = 'original' | 'black' | 'blue';

export interface UploadOptions {
  removeBackground: boolean;
  trim: boolean;
  ink: InkColour;
  /** Clockwise quarter turns. */
  quarterTurns: number;
}

export const DEFAULT_UPLOAD_OPTIONS: UploadOptions = {
  removeBackground: false,
  trim: true,
  ink: 'original',
  quarterTurns: 0,
};

export const MAX_UPLOAD_SIDE = 1200;
export const NO_INK = 'The signature image has no visible ink';
const BACKGROUND_TOLERANCE = 15;
const CORNER = 5;
const INK_ALPHA = 8;
const WHITE = 235;
const MIN_INK_PER_LINE = 3;
const TRIM_MARGIN = 6;
const INK_RGB: Record<Exclude<InkColour, 'original'>, [number, number, number]> = {
  black: [17, 17, 17],
  blue: [29, 78, 216],
};

/** The scale that brings the longer side down to 1,200 px (never up). */
export function uploadScale(width: number, height: number): number {
  const longer = Math.max(width, height);
  return longer > MAX_UPLOAD_SIDE ? MAX_UPLOAD_SIDE / longer : 1;
}

/** The average colour of the four 5 × 5 corner patches. */
export function cornerAverage(image: Rgba): [number, number, number] {
  const sums: [number, number, number] = [0, 0, 0];
  let count = 0;
  const size = Math.min(CORNER, image.width, image.height);
  const starts = [
    [0, 0],
    [image.width - size, 0],
    [0, image.height - size],
    [image.width - size, image.height - size],
  ] as const;
  for (const [sx, sy] of starts) {
    for (let y = sy; y < sy + size; y++) {
      for (let x = sx; x < sx + size; x++) {
        const offset = (y * image.width + x) * 4;
        sums[0] += image.data[offset]!;
        sums[1] += image.data[offset + 1]!;
        sums[2] += image.data[offset + 2]!;
        count += 1;
      }
    }
  }
  return sums.map((sum) => sum / Math.max(1, count)) as [number, number, number];
}

/** Makes every pixel within 15 of the corner colour (in each channel) transparent. */
export function removeBackground(image: Rgba): Rgba {
  const [r, g, b] = cornerAverage(image);
  const data = new Uint8ClampedArray(image.data);
  for (let offset = 0; offset < data.length; offset += 4) {
    if (
      Math.abs(data[offset]! - r) <= BACKGROUND_TOLERANCE &&
      Math.abs(data[offset + 1]! - g) <= BACKGROUND_TOLERANCE &&
      Math.abs(data[offset + 2]! - b) <= BACKGROUND_TOLERANCE
    )
      data[offset + 3] = 0;
  }
  return { ...image, data };
}

export function rotateQuarterTurns(image: Rgba, turns: number): Rgba {
  const quarter = ((turns % 4) + 4) % 4;
  if (quarter === 0) return image;
  const { width, height } = image;
  const outWidth = quarter === 2 ? width : height;
  const outHeight = quarter === 2 ? height : width;
  const data = new Uint8ClampedArray(image.data.length);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const [nx, ny] =
        quarter === 1
          ? [height - 1 - y, x]
          : quarter === 2
            ? [width - 1 - x, height - 1 - y]
            : [y, width - 1 - x];
      data.set(image.data.subarray((y * width + x) * 4, (y * width + x) * 4 + 4), (ny * outWidth + nx) * 4);
    }
  }
  return { width: outWidth, height: outHeight, data };
}

function isInk(data: Uint8ClampedArray, offset: number, backgroundRemoved: boolean): boolean {
  if (data[offset + 3]! <= INK_ALPHA) return false;
  if (!backgroundRemoved && data[offset]! > WHITE && data[offset + 1]! > WHITE && data[offset + 2]! > WHITE)
    return false;
  return true;
}

/** The ink's bounds: rows and columns holding at least three ink pixels, plus 6 px; null without ink. */
export function inkBounds(
  image: Rgba,
  backgroundRemoved: boolean,
): { left: number; top: number; right: number; bottom: number } | null {
  const rows = new Array<number>(image.height).fill(0);
  const columns = new Array<number>(image.width).fill(0);
  for (let y = 0; y < image.height; y++) {
    for (let x = 0; x < image.width; x++) {
      if (isInk(image.data, (y * image.width + x) * 4, backgroundRemoved)) {
        rows[y]! += 1;
        columns[x]! += 1;
      }
    }
  }
  const top = rows.findIndex((count) => count >= MIN_INK_PER_LINE);
  const left = columns.findIndex((count) => count >= MIN_INK_PER_LINE);
  if (top < 0 || left < 0) return null;
  const bottom = rows.length - 1 - [...rows].reverse().findIndex((count) => count >= MIN_INK_PER_LINE);
  const right = columns.length - 1 - [...columns].reverse().findIndex((count) => count >= MIN_INK_PER_LINE);
  return {
    left: Math.max(0, left - TRIM_MARGIN),
    top: Math.max(0, top - TRIM_MARGIN),
    right: Math.min(image.width - 1, right + TRIM_MARGIN),
    bottom: Math.min(image.height - 1, bottom + TRIM_MARGIN),
  };
}

export function crop(
  image: Rgba,
  bounds: { left: number; top: number; right: number; bottom: number },
): Rgba {
  const width = bounds.right - bounds.left + 1;
  const height = bounds.bottom - bounds.top + 1;
  const data = new Uint8ClampedArray(width * height * 4);
  for (let y = 0; y < height; y++) {
    const from = ((bounds.top + y) * image.width + bounds.left) * 4;
    data.set(image.data.subarray(from, from + width * 4), y * width * 4);
  }
  return { width, height, data };
}

function recolour(image: Rgba, ink: Exclude<InkColour, 'original'>): Rgba {
  const [r, g, b] = INK_RGB[ink];
  const data = new Uint8ClampedArray(image.data);
  for (let offset = 0; offset < data.length; offset += 4) {
    if (data[offset + 3]! > 0) {
      data[offset] = r;
      data[offset + 1] = g;
      data[offset + 2] = b;
    }
  }
  return { ...image, data };
}

/**
 * Background removal, rotation, trimming and ink colour, in that order (the image
 * is already scaled to 1,200 px). An image without ink is refused.
 */
export function processSignaturePixels(image: Rgba, options: UploadOptions): Rgba {
  let result = options.removeBackground ? removeBackground(image) : image;
  result = rotateQuarterTurns(result, options.quarterTurns);
  const bounds = inkBounds(result, options.removeBackground);
  if (!bounds) throw new Error(NO_INK);
  if (options.trim) result = crop(result, bounds);
  if (options.ink !== 'original' && options.removeBackground) result = recolour(result, options.ink);
  return result;
}

export const UPLOAD_TYPES = ['image/png', 'image/jpeg', 'image/webp'] as const;
export const MAX_UPLOAD_BYTES = 10 * 1024 * 1024;

/** Whether a chosen file may be used at all: PNG, JPEG or WebP up to 10 MB. */
export function acceptableUpload(file: { type: string; size: number }, maxBytes = MAX_UPLOAD_BYTES): boolean {
  return (UPLOAD_TYPES as readonly string[]).includes(file.type) && file.size <= maxBytes;
}
