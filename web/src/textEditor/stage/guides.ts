/** A line across one page the user lines things up against; vertical guides come from the top ruler. */
export interface Guide {
  id: string;
  pageIndex: number;
  axis: 'vertical' | 'horizontal';
  /** From the page's left edge (vertical) or top edge (horizontal), in points as the page is shown. */
  value: number;
}

let counter = 0;

/** A fresh guide id: "guide-" and a six-digit counter. */
export function nextGuideId(): string {
  counter = (counter + 1) % 1_000_000;
  return `guide-${String(counter).padStart(6, '0')}`;
}

/** The guides with one placed, moved (same id) or, with a null value, removed. */
export function placeGuide(guides: readonly Guide[], guide: Guide, value: number | null): Guide[] {
  const others = guides.filter((candidate) => candidate.id !== guide.id);
  return value === null ? others : [...others, { ...guide, value }];
}

/**
 * The guide of a page and axis nearest to `value`, when it lies within `tolerance`
 * points; of two equally near, the one with the lower id.
 */
export function nearestGuide(
  guides: readonly Guide[],
  pageIndex: number,
  axis: Guide['axis'],
  value: number,
  tolerance: number,
): Guide | null {
  let best: Guide | null = null;
  let bestDistance = Infinity;
  for (const guide of guides) {
    if (guide.pageIndex !== pageIndex || guide.axis !== axis) continue;
    const distance = Math.abs(guide.value - value);
    if (distance > tolerance) continue;
    if (distance < bestDistance || (distance === bestDistance && best !== null && guide.id < best.id)) {
      best = guide;
      bestDistance = distance;
    }
  }
  return best;
}

/** Within this many pixels an edge dragged near a guide lands on it, as a guide does on a ruler tick. */
export const GUIDE_SNAP_PX = 4;

/**
 * A box moved by (dx, dy) pixels with its nearest edge on a guide, when one lies within
 * four pixels: left or right edge on a vertical guide, top or bottom on a horizontal one.
 * `box` is in pixels from the page's top left at `scale`.
 */
export function snapMoveToGuides(
  guides: readonly Guide[],
  pageIndex: number,
  box: { left: number; top: number; width: number; height: number },
  dx: number,
  dy: number,
  scale: number,
): { dx: number; dy: number } {
  const tolerance = GUIDE_SNAP_PX / scale;
  const along = (axis: Guide['axis'], start: number, size: number, delta: number) => {
    let best: { shift: number; distance: number } | null = null;
    for (const edge of [start + delta, start + size + delta]) {
      const at = edge / scale;
      const guide = nearestGuide(guides, pageIndex, axis, at, tolerance);
      const distance = guide ? Math.abs(guide.value - at) : Infinity;
      if (guide && (!best || distance < best.distance))
        best = { shift: (guide.value - at) * scale, distance };
    }
    return delta + (best?.shift ?? 0);
  };
  return {
    dx: along('vertical', box.left, box.width, dx),
    dy: along('horizontal', box.top, box.height, dy),
  };
}

/** The guides a drag on a page snaps to: none while rulers are hidden or Alt is held. */
export function dragGuides(
  state: { showRulers: boolean; guides: readonly Guide[] },
  altKey: boolean,
): readonly Guide[] {
  return state.showRulers && !altKey ? state.guides : [];
}
