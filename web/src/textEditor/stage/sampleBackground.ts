import { ColourGroups } from '../scan/colourGroups';
import type { PixelBox } from './runPlacement';

export interface Rgb {
  r: number;
  g: number;
  b: number;
}

/**
 * The colour behind a box: the most frequent colour group (top five bits per
 * channel) in the box's top and bottom bands, averaged. Text sits in the middle,
 * so the bands see mostly the background.
 */
export function sampleBackground(
  pixels: Uint8ClampedArray,
  imageWidth: number,
  imageHeight: number,
  box: PixelBox,
): Rgb {
  const left = Math.max(0, Math.floor(box.left));
  const right = Math.min(imageWidth, Math.ceil(box.left + box.width));
  const top = Math.max(0, Math.floor(box.top));
  const bottom = Math.min(imageHeight, Math.ceil(box.top + box.height));
  const band = Math.max(1, Math.round((bottom - top) * 0.22));
  const groups = new ColourGroups(5);
  const visit = (y: number) => {
    for (let x = left; x < right; x += 3) {
      const at = (y * imageWidth + x) * 4;
      groups.add(pixels[at] ?? 255, pixels[at + 1] ?? 255, pixels[at + 2] ?? 255);
    }
  };
  for (let y = top; y < Math.min(bottom, top + band); y += 3) visit(y);
  for (let y = Math.max(top, bottom - band); y < bottom; y += 3) visit(y);
  const colour = groups.dominant();
  return colour ? { r: colour.r, g: colour.g, b: colour.b } : { r: 255, g: 255, b: 255 };
}

/** Dark chrome on light backgrounds, light chrome on dark ones. */
export function chromeFor(background: Rgb): string {
  const luma = 0.299 * background.r + 0.587 * background.g + 0.114 * background.b;
  return luma > 160 ? 'rgba(30, 30, 30, 0.85)' : 'rgba(255, 255, 255, 0.9)';
}
