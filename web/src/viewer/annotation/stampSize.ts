// How large a chosen stamp image is placed: its longer side at most 260 px (never
// enlarged), each side at least 24 px, 180 × 120 when the image's size is unknown.
export interface Size {
  width: number;
  height: number;
}

const LONGEST = 260;
const SHORTEST = 24;
const UNKNOWN: Size = { width: 180, height: 120 };

export function stampDisplaySize(natural: Size | null): Size {
  if (!natural || !(natural.width > 0) || !(natural.height > 0)) return UNKNOWN;
  const scale = Math.min(1, LONGEST / Math.max(natural.width, natural.height));
  return {
    width: Math.max(SHORTEST, Math.round(natural.width * scale)),
    height: Math.max(SHORTEST, Math.round(natural.height * scale)),
  };
}

/** The stamp's size in page units: the display size at the current zoom. */
export function stampPageSize(display: Size, zoom: number): Size {
  const factor = zoom > 0 ? zoom : 1;
  return { width: display.width / factor, height: display.height / factor };
}
