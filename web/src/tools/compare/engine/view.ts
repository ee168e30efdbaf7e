// Small rules of the result views, kept pure.
import type { Box } from './types';

const TOUCH = 0.004;

function touches(a: Box, b: Box): boolean {
  return (
    a.left <= b.left + b.width + TOUCH &&
    b.left <= a.left + a.width + TOUCH &&
    a.top <= b.top + b.height + TOUCH &&
    b.top <= a.top + a.height + TOUCH
  );
}

function union(a: Box, b: Box): Box {
  const left = Math.min(a.left, b.left);
  const top = Math.min(a.top, b.top);
  return {
    left,
    top,
    width: Math.max(a.left + a.width, b.left + b.width) - left,
    height: Math.max(a.top + a.height, b.top + b.height) - top,
  };
}

/** Overlapping or touching boxes (within 0.004) become one, until none touch. */
export function mergeBoxes(boxes: readonly Box[]): Box[] {
  const merged: Box[] = [];
  for (const box of boxes) {
    let current = box;
    for (let k = merged.length - 1; k >= 0; k -= 1) {
      if (touches(merged[k]!, current)) {
        current = union(merged[k]!, current);
        merged.splice(k, 1);
        k = merged.length;
      }
    }
    merged.push(current);
  }
  return merged;
}

/** A changed share as shown: "0%" for none or nonsense, "<0.01%" below one in ten thousand. */
export function changedShareText(ratio: number): string {
  if (!Number.isFinite(ratio) || ratio <= 0) return '0%';
  if (ratio < 0.0001) return '<0.01%';
  return `${(ratio * 100).toFixed(2)}%`;
}

/** The page the page field asks for: digits only, between 1 and the smaller page count; null for none. */
export function clampPageField(
  input: string,
  basePages: number,
  comparisonPages: number,
): { text: string; page: number | null } {
  const text = input.replace(/\D/g, '');
  if (text === '') return { text, page: null };
  const last = Math.max(1, Math.min(basePages, comparisonPages));
  const page = Math.min(last, Math.max(1, Number.parseInt(text, 10)));
  return { text: String(page), page };
}

export interface PaneLayout {
  /** Top of each page in the pane's scroll space, and its height. */
  tops: readonly number[];
  heights: readonly number[];
}

/** Maps a scroll position of one pane onto the other, page by page (same share into the same page). */
export function mapScroll(scrollTop: number, from: PaneLayout, to: PaneLayout): number {
  const count = Math.min(from.tops.length, to.tops.length);
  if (count === 0) return scrollTop;
  let page = 0;
  while (page + 1 < count && from.tops[page + 1]! <= scrollTop) page += 1;
  const height = from.heights[page]! || 1;
  const share = Math.min(1, Math.max(0, (scrollTop - from.tops[page]!) / height));
  const beyond = page === count - 1 ? Math.max(0, scrollTop - from.tops[page]! - height) : 0;
  return to.tops[page]! + share * to.heights[page]! + beyond;
}

/** Scroll position that puts a page's top 20 % below the pane's top. */
export function pageScrollTarget(pageTop: number, paneHeight: number): number {
  return Math.max(0, pageTop - 0.2 * paneHeight);
}

/** The live watch: whether the streamed chunks so far look like unrelated documents. */
export function looksHighlyDifferent(changed: number, unchanged: number): boolean {
  const total = changed + unchanged;
  return total >= 15_000 && changed / total >= 0.8;
}

/** Ctrl-wheel zoom: 0.1 per 180 units of movement, never below 0.5. */
export function zoomAfterWheel(zoom: number, deltaY: number): number {
  return Math.max(0.5, zoom - (deltaY / 180) * 0.1);
}

/** Share of the fingers' spread a pinch passes on to the zoom. */
export const PINCH_DAMPING = 0.6;

/**
 * Pinch zoom: the zoom the pinch started at, changed by how far the fingers spread
 * (their distance now against at the start) damped to 60 %, never below 0.5.
 */
export function zoomAfterPinch(startZoom: number, startDistance: number, distance: number): number {
  if (!(startDistance > 0) || !Number.isFinite(distance)) return startZoom;
  return Math.max(0.5, startZoom * (1 + (distance / startDistance - 1) * PINCH_DAMPING));
}
