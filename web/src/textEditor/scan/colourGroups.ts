import type { Colour } from '../model/types';

/**
 * Counts pixels by colour group (the top `bits` bits of each channel) and answers the
 * mean colour of the largest group: the paper behind text wins over the ink.
 */
export class ColourGroups {
  private readonly groups = new Map<number, { count: number; r: number; g: number; b: number }>();

  constructor(private readonly bits: number) {}

  add(r: number, g: number, b: number): void {
    const shift = 8 - this.bits;
    const key = ((r >> shift) << (2 * this.bits)) | ((g >> shift) << this.bits) | (b >> shift);
    const group = this.groups.get(key) ?? { count: 0, r: 0, g: 0, b: 0 };
    group.count += 1;
    group.r += r;
    group.g += g;
    group.b += b;
    this.groups.set(key, group);
  }

  /** The mean of the largest group; null when nothing was counted. */
  dominant(): Colour | null {
    let best: { count: number; r: number; g: number; b: number } | null = null;
    for (const group of this.groups.values()) if (!best || group.count > best.count) best = group;
    if (!best) return null;
    return {
      r: Math.round(best.r / best.count),
      g: Math.round(best.g / best.count),
      b: Math.round(best.b / best.count),
      a: 255,
    };
  }
}
