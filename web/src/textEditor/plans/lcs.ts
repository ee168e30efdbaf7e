/**
 * Longest common subsequence of two sequences: for each item of `next`, the index of
 * the item of `previous` it keeps, or -1 for a new item.
 */
export function alignSequences<T>(
  previous: readonly T[],
  next: readonly T[],
  equal: (p: T, q: T) => boolean = Object.is,
): number[] {
  const n = previous.length;
  const m = next.length;
  const table: Uint32Array[] = Array.from({ length: n + 1 }, () => new Uint32Array(m + 1));
  for (let i = n - 1; i >= 0; i -= 1) {
    const row = table[i] as Uint32Array;
    const below = table[i + 1] as Uint32Array;
    for (let j = m - 1; j >= 0; j -= 1) {
      row[j] = equal(previous[i] as T, next[j] as T)
        ? (below[j + 1] ?? 0) + 1
        : Math.max(below[j] ?? 0, row[j + 1] ?? 0);
    }
  }
  const kept = new Array<number>(m).fill(-1);
  let i = 0;
  let j = 0;
  while (i < n && j < m) {
    if (equal(previous[i] as T, next[j] as T)) {
      kept[j] = i;
      i += 1;
      j += 1;
    } else if (((table[i + 1] as Uint32Array)[j] ?? 0) >= ((table[i] as Uint32Array)[j + 1] ?? 0)) i += 1;
    else j += 1;
  }
  return kept;
}

/** Aligns two texts by UTF-16 code unit; an appended text keeps every old character in place. */
export function alignTexts(previous: string, next: string): number[] {
  if (next.startsWith(previous))
    return Array.from({ length: next.length }, (_, j) => (j < previous.length ? j : -1));
  return alignSequences(previous.split(''), next.split(''));
}
