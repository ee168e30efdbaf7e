// Which characters a double-click or a triple-click picks, in any script.

const WORD_CHAR = /[\p{L}\p{N}\p{M}_]/u;
const SPACE = /\s/u;

export const LINE_CLICK_MS = 500;
export const LINE_CLICK_PX = 20;

/**
 * The range [start, end) a double-click at `index` selects: the word of letters, digits
 * and underscores around it, the character itself when it is anything else, nothing on
 * whitespace.
 */
export function wordRangeAt(text: string, index: number): { start: number; end: number } | null {
  const chars = Array.from(text);
  const char = chars[index];
  if (char === undefined || SPACE.test(char)) return null;
  if (!WORD_CHAR.test(char)) return { start: index, end: index + 1 };
  let start = index;
  let end = index + 1;
  while (start > 0 && WORD_CHAR.test(chars[start - 1]!)) start--;
  while (end < chars.length && WORD_CHAR.test(chars[end]!)) end++;
  return { start, end };
}

/** Whether a click continues a double-click into a line pick. */
export function isLineClick(
  doubleClick: { time: number; x: number; y: number } | null,
  click: { time: number; x: number; y: number },
): boolean {
  if (!doubleClick) return false;
  return (
    click.time - doubleClick.time <= LINE_CLICK_MS &&
    Math.hypot(click.x - doubleClick.x, click.y - doubleClick.y) <= LINE_CLICK_PX
  );
}

export interface RunBox {
  top: number;
  height: number;
}

/** Indices of the runs on the hit run's line: tops within half its height, contiguous around it. */
export function lineRunsAround(runs: readonly RunBox[], hit: number): number[] {
  const base = runs[hit];
  if (!base) return [];
  const onLine = (index: number) => Math.abs(runs[index]!.top - base.top) <= base.height / 2;
  let first = hit;
  let last = hit;
  while (first > 0 && onLine(first - 1)) first--;
  while (last < runs.length - 1 && onLine(last + 1)) last++;
  return Array.from({ length: last - first + 1 }, (_, offset) => first + offset);
}
