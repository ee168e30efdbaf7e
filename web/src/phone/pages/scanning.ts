// The pure parts of the phone scanner: how often to look for the page's edges,
// how large a straightened page comes out, and what the scans are called.

export const DETECTION_WIDTH = 160;
export const FIRST_DETECTION_INTERVAL_MS = 333;
export const OUTLINE_COLOUR = '#00FF00';
export const OUTLINE_WIDTH = 4;
export const SCAN_QUALITY = 0.95;
const SAMPLES = 10;
const ADAPT_FROM_FRAME = 6;

/** The wait before the next detection, from the times the last frames took. */
export function detectionInterval(frameTimesMs: readonly number[]): number {
  if (frameTimesMs.length < ADAPT_FROM_FRAME) return FIRST_DETECTION_INTERVAL_MS;
  const recent = frameTimesMs.slice(-SAMPLES);
  const average = recent.reduce((sum, time) => sum + time, 0) / recent.length;
  if (average < 20) return 200;
  if (average < 40) return 333;
  if (average < 80) return 500;
  return 1_000;
}

export interface Point {
  x: number;
  y: number;
}

export interface Corners {
  topLeftCorner: Point;
  topRightCorner: Point;
  bottomLeftCorner: Point;
  bottomRightCorner: Point;
}

const distance = (a: Point, b: Point) => Math.hypot(a.x - b.x, a.y - b.y);

/** A cut-out page's size: the average of each pair of opposite sides. */
export function straightenedSize(corners: Corners): { width: number; height: number } {
  const { topLeftCorner: tl, topRightCorner: tr, bottomLeftCorner: bl, bottomRightCorner: br } = corners;
  return {
    width: Math.round((distance(tl, tr) + distance(bl, br)) / 2),
    height: Math.round((distance(tl, bl) + distance(tr, br)) / 2),
  };
}

/** Corners found on the small detection frame, placed on the full frame. */
export function scaleCorners(corners: Corners, factor: number): Corners {
  const scale = (point: Point) => ({ x: point.x * factor, y: point.y * factor });
  return {
    topLeftCorner: scale(corners.topLeftCorner),
    topRightCorner: scale(corners.topRightCorner),
    bottomLeftCorner: scale(corners.bottomLeftCorner),
    bottomRightCorner: scale(corners.bottomRightCorner),
  };
}

/** Corners that enclose a page rather than a line or a point. */
export function isUsableOutline(corners: Corners | null | undefined): corners is Corners {
  if (!corners) return false;
  const { width, height } = straightenedSize(corners);
  return Number.isFinite(width) && Number.isFinite(height) && width >= 8 && height >= 8;
}

export function scanName(batchMs: number, index: number): string {
  return `scan-${batchMs}-${index}.jpg`;
}
