/** An affine matrix in PDF order: x' = a·x + c·y + e, y' = b·x + d·y + f. */
export interface Matrix {
  a: number;
  b: number;
  c: number;
  d: number;
  e: number;
  f: number;
}

export interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface Point {
  x: number;
  y: number;
}

export const IDENTITY: Readonly<Matrix> = Object.freeze({ a: 1, b: 0, c: 0, d: 1, e: 0, f: 0 });

/** The matrix that applies `inner` first, then `outer`. */
export function compose(inner: Matrix, outer: Matrix): Matrix {
  return {
    a: inner.a * outer.a + inner.b * outer.c,
    b: inner.a * outer.b + inner.b * outer.d,
    c: inner.c * outer.a + inner.d * outer.c,
    d: inner.c * outer.b + inner.d * outer.d,
    e: inner.e * outer.a + inner.f * outer.c + outer.e,
    f: inner.e * outer.b + inner.f * outer.d + outer.f,
  };
}

export function applyMatrix(m: Matrix, x: number, y: number): Point {
  return { x: m.a * x + m.c * y + m.e, y: m.b * x + m.d * y + m.f };
}

export function isIdentity(m: Matrix): boolean {
  return m.a === 1 && m.b === 0 && m.c === 0 && m.d === 1 && m.e === 0 && m.f === 0;
}

/** Bounds of a rectangle after mapping its four corners (for every object read, so nothing but the result is allocated). */
export function mapRect(m: Matrix, left: number, bottom: number, right: number, top: number): Rect {
  const x1 = m.a * left + m.c * bottom + m.e;
  const y1 = m.b * left + m.d * bottom + m.f;
  const x2 = m.a * right + m.c * bottom + m.e;
  const y2 = m.b * right + m.d * bottom + m.f;
  const x3 = m.a * left + m.c * top + m.e;
  const y3 = m.b * left + m.d * top + m.f;
  const x4 = m.a * right + m.c * top + m.e;
  const y4 = m.b * right + m.d * top + m.f;
  const x = Math.min(x1, x2, x3, x4);
  const y = Math.min(y1, y2, y3, y4);
  return { x, y, width: Math.max(x1, x2, x3, x4) - x, height: Math.max(y1, y2, y3, y4) - y };
}

export function unionRect(a: Rect, b: Rect): Rect {
  const x = Math.min(a.x, b.x);
  const y = Math.min(a.y, b.y);
  return {
    x,
    y,
    width: Math.max(a.x + a.width, b.x + b.width) - x,
    height: Math.max(a.y + a.height, b.y + b.height) - y,
  };
}

/** Whether `x` comes before `y` in the order typed arrays sort in: -0 before +0, NaN last. */
function sortsBefore(x: number, y: number): boolean {
  if (x < y) return true;
  if (x > y || Number.isNaN(x)) return false;
  if (Number.isNaN(y)) return true;
  return Object.is(x, -0) && !Object.is(y, -0);
}

/**
 * The value at `k` once the values are sorted as a typed array sorts them, found by
 * partitioning instead of sorting: a page has thousands of samples and needs one value.
 * Equal values are gathered in the middle, so many repeats cost no extra passes. The
 * values are reordered.
 */
function selectInPlace(work: { [index: number]: number; length: number }, k: number): number | undefined {
  if (k < 0 || k >= work.length) return undefined;
  const swap = (i: number, j: number) => {
    const held = work[i] as number;
    work[i] = work[j] as number;
    work[j] = held;
  };
  let [lo, hi] = [0, work.length - 1];
  while (lo < hi) {
    const pivot = work[(lo + hi) >> 1] as number;
    let [below, at, above] = [lo, lo, hi];
    while (at <= above) {
      const value = work[at] as number;
      if (sortsBefore(value, pivot)) swap(below++, at++);
      else if (sortsBefore(pivot, value)) swap(at, above--);
      else at += 1;
    }
    if (k < below) hi = below - 1;
    else if (k > above) lo = above + 1;
    else return pivot;
  }
  return work[lo];
}

/** The median of the lower half for even counts (the element just below the middle). */
export function lowerMedian(values: readonly number[]): number {
  return selectInPlace([...values], Math.floor((values.length - 1) / 2)) ?? 0;
}

export function upperMedian(values: readonly number[]): number {
  return selectInPlace([...values], Math.floor(values.length / 2)) ?? 0;
}

/** `upperMedian` of working numbers the caller no longer needs in order. */
export function upperMedianInPlace(values: Float64Array): number {
  return selectInPlace(values, Math.floor(values.length / 2)) ?? 0;
}

/** The usual median: the mean of the two middle values for even counts. */
export function median(values: readonly number[]): number {
  if (values.length === 0) return 0;
  const sorted = [...values].sort((p, q) => p - q);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 === 1 ? (sorted[mid] ?? 0) : ((sorted[mid - 1] ?? 0) + (sorted[mid] ?? 0)) / 2;
}

/** The inverse map; null when singular. */
export function invert(m: Matrix): Matrix | null {
  const det = m.a * m.d - m.b * m.c;
  if (det === 0 || !Number.isFinite(det)) return null;
  return {
    a: m.d / det,
    b: -m.b / det,
    c: -m.c / det,
    d: m.a / det,
    e: (m.c * m.f - m.d * m.e) / det,
    f: (m.b * m.e - m.a * m.f) / det,
  };
}
