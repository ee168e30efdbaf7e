import { upperMedianInPlace } from './geometry';
import type { PageChars } from './textPageChars';
import { leafPtrs, positionsKey, type TextRun } from './types';

export type { PageChars };

const isVisible = (code: number) => code > 32 && code !== 160;
const isSpaceOrBreak = (code: number) =>
  code === 32 || code === 10 || code === 13 || code === 160 || code === 9;

function isUpright(run: TextRun): boolean {
  const scale = Math.hypot(run.matrix.a, run.matrix.b);
  return scale > 0 && Math.abs(run.matrix.b) / scale <= 0.02 && run.matrix.a > 0;
}

/** Extra spacing between glyphs that the file applies to a run; 0 when none is evident. */
export function detectCharSpacing(run: TextRun, chars: PageChars, indices: ArrayLike<number>): number {
  if (indices.length < 3 || !isUpright(run)) return 0;
  const { code, readable, left, right, bottom } = chars;
  const samples = chars.spare.numbers;
  let found = 0;
  const [widest, lineSlack] = [0.6 * run.fontSize, Math.max(1, 0.25 * run.fontSize)];
  const least = Math.max(0.25, 0.02 * run.fontSize);
  // How many gaps reach the least spacing that counts, each way: when neither side
  // reaches past the middle, the median is smaller and no partition is needed.
  let [below, above] = [0, 0];
  let previous = -1;
  for (let k = 0; k < indices.length; k += 1) {
    const char = indices[k] as number;
    if (!isVisible(code[char] as number) || !readable[char]) {
      previous = -1;
      continue;
    }
    if (previous >= 0) {
      const width = (right[previous] as number) - (left[previous] as number);
      const advance = (left[char] as number) - (left[previous] as number);
      const gap = advance - width;
      if (
        advance > 0 &&
        width > 0 &&
        gap < widest &&
        Math.abs((bottom[char] as number) - (bottom[previous] as number)) < lineSlack
      ) {
        samples[found++] = gap;
        if (gap <= -least) below += 1;
        else if (gap >= least) above += 1;
      }
    }
    previous = char;
  }
  if (found < 2) return 0;
  // The upper median sits at index found >> 1 of the sorted gaps.
  const middle = found >> 1;
  if (below <= middle && above < found - middle) return 0;
  const spacing = upperMedianInPlace(samples.subarray(0, found));
  const magnitude = Math.abs(spacing);
  return magnitude >= least && magnitude <= 2 * run.fontSize ? spacing : 0;
}

const NOT_SPACE = /\S/u;

/** How many characters of a text are not white space, counting a surrogate pair once. */
function visibleCount(text: string): number {
  let visible = 0;
  for (let at = 0; at < text.length; at += 1) {
    const point = text.codePointAt(at) as number;
    // Printable ASCII is never white space; only the rest needs the pattern.
    if (point > 32 && point < 127) {
      visible += 1;
      continue;
    }
    const units = point > 0xffff ? 2 : 1;
    if (NOT_SPACE.test(text.slice(at, at + units))) visible += 1;
    at += units - 1;
  }
  return visible;
}

/**
 * Matches a run's text to its characters on the page, in order; null when too few
 * match to be trusted (under 60 % of the text's visible characters).
 */
export function matchCharPositions(
  text: string,
  chars: PageChars,
  indices: ArrayLike<number>,
): { starts: number[]; ends: number[] } | null {
  const { code: codes, readable, originX, right } = chars;
  const usable = chars.spare.indices;
  let usableCount = 0;
  for (let k = 0; k < indices.length; k += 1) {
    const char = indices[k] as number;
    // Plain reads: a destructured array literal here allocated on every character.
    const start = originX[char] as number;
    const end = right[char] as number;
    if (readable[char] && Number.isFinite(start) && Number.isFinite(end) && end >= start)
      usable[usableCount++] = char;
  }
  const starts = new Array<number>(text.length).fill(Number.NaN);
  const ends = new Array<number>(text.length).fill(Number.NaN);
  const codeAt = (c: number) => codes[usable[c] as number] as number;
  let matched = 0;
  let t = 0;
  let c = 0;
  while (t < text.length && c < usableCount) {
    const code = text.codePointAt(t) ?? 0;
    const units = code > 0xffff ? 2 : 1;
    const char = usable[c] as number;
    const charCode = codes[char] as number;
    if (charCode === code) {
      for (let u = 0; u < units; u += 1) {
        starts[t + u] = originX[char] as number;
        ends[t + u] = right[char] as number;
      }
      matched += 1;
      t += units;
      c += 1;
    } else if (isSpaceOrBreak(code)) {
      t += units;
    } else if (isSpaceOrBreak(charCode)) {
      c += 1;
    } else if (c + 1 < usableCount && codeAt(c + 1) === code) {
      c += 1;
    } else if (c + 2 < usableCount && codeAt(c + 2) === code) {
      c += 2;
    } else {
      t += units;
    }
  }
  // The text has no more visible characters than code units: enough matches for its
  // length are enough for its visible characters, without counting them.
  const trusted =
    matched >= Math.max(1, Math.floor(0.6 * text.length)) ||
    matched >= Math.max(1, Math.floor(0.6 * visibleCount(text)));
  return trusted ? { starts, ends } : null;
}

const sameNumbers = (p: readonly number[], q: readonly number[]) =>
  p.length === q.length && p.every((value, i) => Object.is(value, q[i]));

/** Takes character spacing and positions for every run; returns the runs whose positions changed. */
export function applyCharPositions(runs: readonly TextRun[], chars: PageChars): Set<TextRun> {
  const changed = new Set<TextRun>();
  if (chars.count === 0) return changed;
  const owner = new Map<number, TextRun>();
  for (const run of runs) for (const ptr of leafPtrs(run)) owner.set(ptr, run);
  // Each run's characters in page order, gathered by counting into one array: runs in
  // the order their first character comes, each with a view of its indices.
  const slotOf = new Map<TextRun, number>();
  const slotRuns: TextRun[] = [];
  const slotOfChar = chars.spare.slots.fill(-1, 0, chars.count);
  const slotSizes: number[] = [];
  let lastObject = 0;
  let lastSlot = -1;
  for (let char = 0; char < chars.count; char += 1) {
    const object = chars.object[char] as number;
    // An object's characters come one after another, so the last lookup usually holds.
    if (object !== lastObject || char === 0) {
      lastObject = object;
      const run = owner.get(object);
      lastSlot = run ? (slotOf.get(run) ?? -1) : -1;
      if (run && lastSlot < 0) {
        lastSlot = slotRuns.push(run) - 1;
        slotOf.set(run, lastSlot);
        slotSizes.push(0);
      }
    }
    if (lastSlot < 0) continue;
    slotOfChar[char] = lastSlot;
    slotSizes[lastSlot] = (slotSizes[lastSlot] as number) + 1;
  }
  const slotStarts = new Array<number>(slotRuns.length + 1).fill(0);
  for (let slot = 0; slot < slotRuns.length; slot += 1)
    slotStarts[slot + 1] = (slotStarts[slot] as number) + (slotSizes[slot] as number);
  const order = chars.spare.order;
  const cursor = slotStarts.slice(0, slotRuns.length);
  for (let char = 0; char < chars.count; char += 1) {
    const slot = slotOfChar[char] as number;
    if (slot >= 0) order[(cursor[slot] as number)++] = char;
  }
  const perRun = slotRuns.map(
    (run, slot) => [run, order.subarray(slotStarts[slot], slotStarts[slot + 1])] as const,
  );
  for (const [run, list] of perRun) {
    run.charSpacingPt = detectCharSpacing(run, chars, list);
    if (!isUpright(run)) continue;
    const match = matchCharPositions(run.text, chars, list);
    if (!match) continue;
    const key = positionsKey(run);
    if (
      run.charPositionsKey !== key ||
      !sameNumbers(run.charStartsX, match.starts) ||
      !sameNumbers(run.charEndsX, match.ends)
    ) {
      changed.add(run);
    }
    run.charStartsX = match.starts;
    run.charEndsX = match.ends;
    run.charPositionsKey = key;
  }
  return changed;
}
