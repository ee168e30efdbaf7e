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
