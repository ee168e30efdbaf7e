// The form editor's drawing rules: snapping to other fields, click-made default sizes,
// the smallest field and keyboard nudges. Everything in page pixels.

export interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
}

export const SNAP_DISTANCE = 6;
export const MIN_SIDE = 8;
export const DRAG_THRESHOLD = 5;

/** Edges and centres of the other fields, per axis. */
export function snapTargets(boxes: readonly Box[]): { xs: number[]; ys: number[] } {
  return {
    xs: boxes.flatMap((box) => [box.x, box.x + box.width / 2, box.x + box.width]),
    ys: boxes.flatMap((box) => [box.y, box.y + box.height / 2, box.y + box.height]),
  };
}

/** The nearest target within the snap distance, else the value itself. */
export function snap(value: number, targets: readonly number[], distance = SNAP_DISTANCE): number {
  let best = value;
  let bestGap = distance + Number.EPSILON;
  for (const target of targets) {
    const gap = Math.abs(target - value);
    if (gap <= bestGap) {
      best = target;
      bestGap = gap;
    }
  }
  return best;
}

export function clampToPage(box: Box, page: { width: number; height: number }): Box {
  const width = Math.min(box.width, page.width);
  const height = Math.min(box.height, page.height);
  return {
    x: Math.min(Math.max(0, box.x), page.width - width),
    y: Math.min(Math.max(0, box.y), page.height - height),
    width,
    height,
  };
}

/**
 * The box a drawing gesture makes: a drag of at least 5 px either way keeps its size,
 * anything smaller is a click that makes the default size centred on the point.
 */
export function drawnBox(
  start: { x: number; y: number },
  end: { x: number; y: number },
  defaultSize: { width: number; height: number },
  page: { width: number; height: number },
): Box {
  const dx = Math.abs(end.x - start.x);
  const dy = Math.abs(end.y - start.y);
  const box =
    dx >= DRAG_THRESHOLD || dy >= DRAG_THRESHOLD
      ? { x: Math.min(start.x, end.x), y: Math.min(start.y, end.y), width: dx, height: dy }
      : {
          x: start.x - defaultSize.width / 2,
          y: start.y - defaultSize.height / 2,
          width: defaultSize.width,
          height: defaultSize.height,
        };
  return clampToPage(box, page);
}

export type Handle = 'nw' | 'n' | 'ne' | 'e' | 'se' | 's' | 'sw' | 'w';

/** Resizes by a handle, never below 8 px a side and never past the page. */
export function resizeBox(
  box: Box,
  handle: Handle,
  dx: number,
  dy: number,
  page: { width: number; height: number },
): Box {
  let left = box.x;
  let top = box.y;
  let right = box.x + box.width;
  let bottom = box.y + box.height;
  if (handle.includes('w')) left = Math.min(Math.max(0, left + dx), right - MIN_SIDE);
  if (handle.includes('e')) right = Math.max(Math.min(page.width, right + dx), left + MIN_SIDE);
  if (handle.includes('n')) top = Math.min(Math.max(0, top + dy), bottom - MIN_SIDE);
  if (handle.includes('s')) bottom = Math.max(Math.min(page.height, bottom + dy), top + MIN_SIDE);
  return { x: left, y: top, width: right - left, height: bottom - top };
}

/** Arrow keys move by 1 px, with Shift by 10, inside the page. */
export function nudge(
  box: Box,
  key: string,
  shift: boolean,
  page: { width: number; height: number },
): Box | null {
  const step = shift ? 10 : 1;
  const moves: Record<string, [number, number]> = {
    ArrowLeft: [-step, 0],
    ArrowRight: [step, 0],
    ArrowUp: [0, -step],
    ArrowDown: [0, step],
  };
  const move = moves[key];
  return move ? clampToPage({ ...box, x: box.x + move[0], y: box.y + move[1] }, page) : null;
}

/** A change worth staging: more than half a pixel in any value. */
export function changedEnough(before: Box, after: Box): boolean {
  return (['x', 'y', 'width', 'height'] as const).some((key) => Math.abs(after[key] - before[key]) > 0.5);
}

/**
 * The guide lines a box sits on: each of its edges and its centre that meets another
 * field's edge or centre, per axis. After snapping those meet exactly; the tolerance only
 * absorbs rounding.
 */
export function snapGuides(
  box: Box,
  targets: { xs: number[]; ys: number[] },
): { xs: number[]; ys: number[] } {
  const meeting = (values: number[], lines: number[]) =>
    [...new Set(lines.filter((line) => values.some((value) => Math.abs(value - line) < 0.01)))].sort(
      (a, b) => a - b,
    );
  return {
    xs: meeting([box.x, box.x + box.width / 2, box.x + box.width], targets.xs),
    ys: meeting([box.y, box.y + box.height / 2, box.y + box.height], targets.ys),
  };
}
