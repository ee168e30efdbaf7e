/** A ruler's thickness along a page's top and left edges, in pixels. */
export const RULER_PX = 20;
/** Minor ticks are at least this far apart on screen, major ticks at least the second. */
const MIN_MINOR_PX = 6;
const MIN_MAJOR_PX = 48;
/** Beyond this a ruler stops: a huge page at a small zoom would otherwise draw tens of thousands. */
export const MAX_TICKS = 4000;

export interface RulerTick {
  /** Position along the page in points, from its top or left edge. */
  value: number;
  major: boolean;
}

export interface RulerScale {
  minor: number;
  major: number;
  /** Decimals the major step needs, so labels read 0.5, 1, 1.5 and not 0.5, 1.0, 1.5000001. */
  decimals: number;
  ticks: RulerTick[];
}

/** 1, 2 and 5 times the powers of ten from 10^-3 to 10^6, smallest first. */
const NICE = Array.from({ length: 10 }, (_, k) => 10 ** (k - 3)).flatMap((power) =>
  [1, 2, 5].map((factor) => Number((factor * power).toPrecision(1))),
);

function decimalsOf(step: number): number {
  for (let decimals = 0; decimals < 6; decimals += 1) {
    const shifted = step * 10 ** decimals;
    if (Math.abs(shifted - Math.round(shifted)) < 1e-6) return decimals;
  }
  return 6;
}

/** The ticks of a ruler `lengthPt` points long drawn at `scale` pixels per point. */
export function rulerScale(lengthPt: number, scale: number): RulerScale {
  const minor = NICE.find((step) => step * scale >= MIN_MINOR_PX) ?? (NICE[NICE.length - 1] as number);
  const every = Math.max(1, Math.ceil(MIN_MAJOR_PX / (minor * scale) - 1e-9));
  const major = Number((minor * every).toPrecision(6));
  const count = Math.min(MAX_TICKS, Math.floor(lengthPt / minor + 1e-9) + 1);
  const ticks: RulerTick[] = [];
  for (let i = 0; i < count; i += 1)
    ticks.push({ value: Number((i * minor).toPrecision(12)), major: i % every === 0 });
  return { minor, major, decimals: decimalsOf(major), ticks };
}

/** A tick's label: as many decimals as the major step needs. */
export const tickLabel = (value: number, decimals: number): string => value.toFixed(decimals);

/** Where a guide dragged to `valuePt` lands: on the nearest major tick within 4 px, unless snapping is off. */
export function snapToMajor(valuePt: number, major: number, scale: number, snap: boolean): number {
  if (!snap || !(major > 0)) return valuePt;
  const nearest = Math.round(valuePt / major) * major;
  return Math.abs(nearest - valuePt) * scale <= 4 ? Number(nearest.toPrecision(12)) : valuePt;
}
