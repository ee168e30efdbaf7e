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
  const groups = new Map<number, { count: number; r: number; g: number; b: number }>();
  const visit = (y: number) => {
    for (let x = left; x < right; x += 3) {
      const at = (y * imageWidth + x) * 4;
      const r = pixels[at] ?? 255;
      const g = pixels[at + 1] ?? 255;
      const b = pixels[at + 2] ?? 255;
      const key = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
      const group = groups.get(key) ?? { count: 0, r: 0, g: 0, b: 0 };
      group.count += 1;
      group.r += r;
      group.g += g;
      group.b += b;
      groups.set(key, group);
    }
  };
  for (let y = top; y < Math.min(bottom, top + band); y += 3) visit(y);
  for (let y = Math.max(top, bottom - band); y < bottom; y += 3) visit(y);
  let best: { count: number; r: number; g: number; b: number } | null = null;
  for (const group of groups.values()) if (!best || group.count > best.count) best = group;
  if (!best) return { r: 255, g: 255, b: 255 };
  return {
    r: Math.round(best.r / best.count),
    g: Math.round(best.g / best.count),
    b: Math.round(best.b / best.count),
  };
}

/** Dark chrome on light backgrounds, light chrome on dark ones. */
export function chromeFor(background: Rgb): string {
  const luma = 0.299 * background.r + 0.587 * background.g + 0.114 * background.b;
  return luma > 160 ? 'rgba(30, 30, 30, 0.85)' : 'rgba(255, 255, 255, 0.9)';
}
