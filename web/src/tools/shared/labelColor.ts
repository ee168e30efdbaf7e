/** Pixels of an image as canvas hands them out: RGBA, row by row. */
export interface PixelSource {
  width: number;
  height: number;
  data: Uint8ClampedArray | Uint8Array;
}

const MAX_SAMPLES_PER_SIDE = 100;

/** Average luminance (0.299 R + 0.587 G + 0.114 B) over at most 100 × 100 evenly spread points. */
export function averageLuminance(image: PixelSource): number {
  const { width, height, data } = image;
  if (width <= 0 || height <= 0) return 255;
  const columns = Math.min(width, MAX_SAMPLES_PER_SIDE);
  const rows = Math.min(height, MAX_SAMPLES_PER_SIDE);
  let total = 0;
  for (let row = 0; row < rows; row += 1) {
    const y = Math.floor((row * height) / rows);
    for (let column = 0; column < columns; column += 1) {
      const x = Math.floor((column * width) / columns);
      const offset = (y * width + x) * 4;
      total += 0.299 * data[offset]! + 0.587 * data[offset + 1]! + 0.114 * data[offset + 2]!;
    }
  }
  return total / (rows * columns);
}

/** Black labels over a light page (average luminance above 128), white over a dark one. */
export function labelColorFor(image: PixelSource): 'black' | 'white' {
  return averageLuminance(image) > 128 ? 'black' : 'white';
}
