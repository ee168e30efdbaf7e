import { luma, type Region } from './region';

/** The region's pixels as luma, rows top to bottom. */
export function lumaImage(region: Region): Float32Array {
  const out = new Float32Array(region.width * region.height);
  for (let i = 0; i < out.length; i += 1) out[i] = luma(region.pixels, i * 4);
  return out;
}

function blurRows(values: Float32Array, width: number, height: number, radius: number): Float32Array {
  const out = new Float32Array(values.length);
  for (let y = 0; y < height; y += 1) {
    const row = y * width;
    for (let x = 0; x < width; x += 1) {
      let sum = 0;
      for (let d = -radius; d <= radius; d += 1)
        sum += values[row + Math.min(width - 1, Math.max(0, x + d))] as number;
      out[row + x] = sum / (2 * radius + 1);
    }
  }
  return out;
}

function transpose(values: Float32Array, width: number, height: number): Float32Array {
  const out = new Float32Array(values.length);
  for (let y = 0; y < height; y += 1)
    for (let x = 0; x < width; x += 1) out[x * height + y] = values[y * width + x] as number;
  return out;
}

/** A box blur of the given radius in pixels, edges repeated; radius 0 returns the image itself. */
export function boxBlur(values: Float32Array, width: number, height: number, radius: number): Float32Array {
  if (radius <= 0) return values;
  const across = blurRows(values, width, height, radius);
  return transpose(blurRows(transpose(across, width, height), height, width, radius), height, width);
}

/** The level three quarters of the pixels are at or below: the paper's, for a word's box. */
function paperLevel(values: Float32Array): number {
  const sorted = Float32Array.from(values).sort();
  return sorted[Math.min(sorted.length - 1, Math.floor(0.75 * sorted.length))] ?? 255;
}

/**
 * The mean length of horizontal runs of ink, in pixels: how thick the strokes are.
 * Heavier type has longer runs at the same size. 0 without ink.
 */
export function inkRunLength(values: Float32Array, width: number, height: number): number {
  const inkBelow = paperLevel(values) - 60;
  let inked = 0;
  let runs = 0;
  for (let y = 0; y < height; y += 1) {
    let inside = false;
    for (let x = 0; x < width; x += 1) {
      const ink = (values[y * width + x] as number) < inkBelow;
      if (ink) {
        inked += 1;
        if (!inside) runs += 1;
      }
      inside = ink;
    }
  }
  return runs > 0 ? inked / runs : 0;
}

/**
 * How soft the ink's edges are: pixels part-way between paper and ink per pixel of
 * full ink. Crisp print has few; a blurred scan many.
 */
export function edgeSoftness(values: Float32Array): number {
  const paper = paperLevel(values);
  let darkest = paper;
  for (const value of values) darkest = Math.min(darkest, value);
  const contrast = paper - darkest;
  if (contrast < 60) return 0;
  let partial = 0;
  let full = 0;
  for (const value of values) {
    const depth = (paper - value) / contrast;
    if (depth >= 0.75) full += 1;
    else if (depth > 0.25) partial += 1;
  }
  return full > 0 ? partial / full : 0;
}
