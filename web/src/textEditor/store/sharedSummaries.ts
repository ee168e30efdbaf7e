import type { PageSummary } from '../model/snapshot';

/** Equality of plain snapshot data: numbers, strings, arrays and records, compared in depth. */
export function sameData(a: unknown, b: unknown): boolean {
  if (Object.is(a, b)) return true;
  if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null) return false;
  if (Array.isArray(a) || ArrayBuffer.isView(a)) {
    const left = a as ArrayLike<unknown>;
    const right = b as ArrayLike<unknown>;
    if (Array.isArray(a) !== Array.isArray(b) || !(Array.isArray(b) || ArrayBuffer.isView(b))) return false;
    if (left.length !== right.length) return false;
    for (let at = 0; at < left.length; at += 1) if (!sameData(left[at], right[at])) return false;
    return true;
  }
  if (Array.isArray(b) || ArrayBuffer.isView(b)) return false;
  const leftKeys = Object.keys(a);
  if (leftKeys.length !== Object.keys(b).length) return false;
  const right = b as Record<string, unknown>;
  return leftKeys.every(
    (key) =>
      Object.prototype.hasOwnProperty.call(right, key) &&
      sameData((a as Record<string, unknown>)[key], right[key]),
  );
}

const identity = (item: unknown, at: number): unknown =>
  typeof item === 'object' && item !== null && 'id' in item ? (item as { id: unknown }).id : at;

/** The fresh list with every item equal to one before it replaced by that earlier item; the earlier list itself when nothing changed. */
function shareList<T>(previous: readonly T[], next: T[]): T[] {
  const before = new Map(previous.map((item, at) => [identity(item, at), item]));
  let unchanged = previous.length === next.length;
  const shared = next.map((item, at) => {
    const old = before.get(identity(item, at));
    const kept = old !== undefined && sameData(old, item) ? old : item;
    if (kept !== previous[at]) unchanged = false;
    return kept;
  });
  return unchanged ? (previous as T[]) : shared;
}

/**
 * A page read again after an edit keeps the snapshots that did not change, so the views of
 * its other runs, images and tables see the same objects and are not drawn again: a
 * keystroke then redraws only the run typed into.
 */
export function shareUnchanged(previous: PageSummary | undefined, next: PageSummary): PageSummary {
  if (!previous || previous === next || previous.pageIndex !== next.pageIndex) return next;
  return {
    ...next,
    runs: shareList(previous.runs, next.runs),
    images: shareList(previous.images, next.images),
    shapes: shareList(previous.shapes, next.shapes),
    annotations: shareList(previous.annotations, next.annotations),
    rules: shareList(previous.rules, next.rules),
    tables: shareList(previous.tables, next.tables),
    detectedTables: shareList(previous.detectedTables, next.detectedTables),
    display: sameData(previous.display, next.display) ? previous.display : next.display,
  };
}
