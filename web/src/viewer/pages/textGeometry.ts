// Rectangles of text in page space (PDF points, origin bottom left), from the runs
// PDF.js reports.
import type { RunSpan } from '../search/searchMatch';

export interface RunGeometry {
  str: string;
  transform: number[];
  width: number;
  height: number;
  /** A right-to-left run keeps its characters in reading order: the first is drawn rightmost. */
  dir?: 'ltr' | 'rtl';
}

/** [x1, y1, x2, y2] in PDF space. */
export type PdfRect = [number, number, number, number];

/**
 * The box of characters [start, end) of a run, spread evenly over the run's advance;
 * the run's baseline direction is honoured, so rotated text gets a rotated box's bounds.
 */
export function spanRect(run: RunGeometry, start: number, end: number): PdfRect {
  const [a = 1, b = 0, c = 0, d = 1, e = 0, f = 0] = run.transform;
  const length = Math.max(1, run.str.length);
  const fontHeight = Math.hypot(c, d) || run.height;
  const along = Math.hypot(a, b) || 1;
  const [ux, uy] = [a / along, b / along];
  const [vx, vy] = [-uy, ux];
  const rtl = run.dir === 'rtl';
  const x0 = (run.width * (rtl ? length - end : start)) / length;
  const x1 = (run.width * (rtl ? length - start : end)) / length;
  // A line box: a little below the baseline for descenders, most of the height above.
  const below = -0.2 * fontHeight;
  const above = 0.85 * fontHeight;
  const corners = [
    [x0, below],
    [x1, below],
    [x0, above],
    [x1, above],
  ].map(([s, t]) => [e + ux * s! + vx * t!, f + uy * s! + vy * t!]);
  const xs = corners.map((corner) => corner[0]!);
  const ys = corners.map((corner) => corner[1]!);
  return [Math.min(...xs), Math.min(...ys), Math.max(...xs), Math.max(...ys)];
}

export function hitRects(runs: readonly RunGeometry[], spans: readonly RunSpan[]): PdfRect[] {
  return spans.flatMap((span) => {
    const run = runs[span.runIndex];
    return run ? [spanRect(run, span.start, span.end)] : [];
  });
}
