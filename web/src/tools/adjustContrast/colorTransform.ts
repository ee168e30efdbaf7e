/** Slider values in percent; 100 leaves a channel as it is. */
export interface ColorAdjustments {
  contrast: number;
  brightness: number;
  saturation: number;
  red: number;
  green: number;
  blue: number;
}

const clampByte = (value: number) => (value < 0 ? 0 : value > 255 ? 255 : value);

function hueToChannel(p: number, q: number, t: number): number {
  let h = t;
  if (h < 0) h += 1;
  if (h > 1) h -= 1;
  if (h < 1 / 6) return p + (q - p) * 6 * h;
  if (h < 1 / 2) return q;
  if (h < 2 / 3) return p + (q - p) * (2 / 3 - h) * 6;
  return p;
}

/**
 * Applies the adjustments to RGBA pixels in place: channel factors, contrast
 * around 128, brightness, then saturation in HSL. Alpha is left alone.
 */
export function applyColorTransform(
  data: Uint8ClampedArray | Uint8Array,
  adjustments: ColorAdjustments,
): void {
  const red = adjustments.red / 100;
  const green = adjustments.green / 100;
  const blue = adjustments.blue / 100;
  const contrast = adjustments.contrast / 100;
  const brightness = adjustments.brightness / 100;
  const saturation = adjustments.saturation / 100;
  for (let i = 0; i < data.length; i += 4) {
    let r = clampByte(((data[i]! * red - 128) * contrast + 128) * brightness);
    let g = clampByte(((data[i + 1]! * green - 128) * contrast + 128) * brightness);
    let b = clampByte(((data[i + 2]! * blue - 128) * contrast + 128) * brightness);

    const rn = r / 255;
    const gn = g / 255;
    const bn = b / 255;
    const max = Math.max(rn, gn, bn);
    const min = Math.min(rn, gn, bn);
    const lightness = (max + min) / 2;
    let hue = 0;
    let sat = 0;
    if (max !== min) {
      const delta = max - min;
      sat = lightness > 0.5 ? delta / (2 - max - min) : delta / (max + min);
      if (max === rn) hue = (gn - bn) / delta + (gn < bn ? 6 : 0);
      else if (max === gn) hue = (bn - rn) / delta + 2;
      else hue = (rn - gn) / delta + 4;
      hue /= 6;
    }
    sat = Math.min(1, Math.max(0, sat * saturation));
    if (sat === 0) {
      r = g = b = lightness * 255;
    } else {
      const q = lightness < 0.5 ? lightness * (1 + sat) : lightness + sat - lightness * sat;
      const p = 2 * lightness - q;
      r = hueToChannel(p, q, hue + 1 / 3) * 255;
      g = hueToChannel(p, q, hue) * 255;
      b = hueToChannel(p, q, hue - 1 / 3) * 255;
    }
    data[i] = clampByte(Math.round(r));
    data[i + 1] = clampByte(Math.round(g));
    data[i + 2] = clampByte(Math.round(b));
  }
}

/** How many files are adjusted at once: 2, 3 from 4 cores, 4 from 8, never more than there are files. */
export function poolSize(hardwareConcurrency: number | undefined, fileCount: number): number {
  const cores = hardwareConcurrency ?? 0;
  const size = cores >= 8 ? 4 : cores >= 4 ? 3 : 2;
  return Math.max(0, Math.min(size, fileCount));
}

/**
 * Runs `work` on every item with at most `size` at a time, each worker taking the
 * next item in order; the results keep the items' order. The first failure
 * rejects the whole run once the workers have stopped.
 */
export async function runPool<T, R>(
  items: readonly T[],
  size: number,
  work: (item: T, index: number) => Promise<R>,
): Promise<R[]> {
  const results = new Array<R>(items.length);
  let next = 0;
  let failure: { error: unknown } | null = null;
  const worker = async () => {
    while (failure === null && next < items.length) {
      const index = next;
      next += 1;
      try {
        results[index] = await work(items[index]!, index);
      } catch (error) {
        failure ??= { error };
      }
    }
  };
  await Promise.all(Array.from({ length: Math.max(1, Math.min(size, items.length)) }, worker));
  if (failure !== null) throw (failure as { error: unknown }).error;
  return results;
}
