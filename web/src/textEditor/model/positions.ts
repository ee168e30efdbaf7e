import type { EngineMemory } from '../engine/memory';
import { upperMedian } from './geometry';
import { readTextPageChars, type PageChar } from './textPageChars';
import { leafObjects, positionsKey, type TextRun } from './types';

export type { PageChar };

/** Reads every character of a text page with its box; empty when the page has at most one. */
export function readPageChars(memory: EngineMemory, textPage: number): PageChar[] {
  const chars = readTextPageChars(memory, textPage);
  return chars.length <= 1 ? [] : chars;
}

const isVisible = (code: number) => code > 32 && code !== 160;
const isSpaceOrBreak = (code: number) =>
  code === 32 || code === 10 || code === 13 || code === 160 || code === 9;

function isUpright(run: TextRun): boolean {
  const scale = Math.hypot(run.matrix.a, run.matrix.b);
  return scale > 0 && Math.abs(run.matrix.b) / scale <= 0.02 && run.matrix.a > 0;
}

/** Extra spacing between glyphs that the file applies to a run; 0 when none is evident. */
export function detectCharSpacing(run: TextRun, chars: readonly PageChar[]): number {
  const samples: number[] = [];
  let previous: PageChar | null = null;
  for (const char of chars) {
    if (!isVisible(char.code) || !char.readable) {
      previous = null;
      continue;
    }
    if (previous) {
      const width = previous.right - previous.left;
      const advance = char.left - previous.left;
      const gap = advance - width;
      if (
        advance > 0 &&
        width > 0 &&
        gap < 0.6 * run.fontSize &&
        Math.abs(char.bottom - previous.bottom) < Math.max(1, 0.25 * run.fontSize)
      ) {
        samples.push(gap);
      }
    }
    previous = char;
  }
  if (samples.length < 2 || !isUpright(run)) return 0;
  const spacing = upperMedian(samples);
  const magnitude = Math.abs(spacing);
  return magnitude >= Math.max(0.25, 0.02 * run.fontSize) && magnitude <= 2 * run.fontSize ? spacing : 0;
}

/**
 * Matches a run's text to its characters on the page, in order; null when too few
 * match to be trusted (under 60 % of the text's visible characters).
 */
export function matchCharPositions(
  text: string,
  chars: readonly PageChar[],
): { starts: number[]; ends: number[] } | null {
  const usable = chars.filter(
    (char) =>
      char.readable &&
      Number.isFinite(char.originX) &&
      Number.isFinite(char.right) &&
      char.right >= char.originX,
  );
  const starts = new Array<number>(text.length).fill(Number.NaN);
  const ends = new Array<number>(text.length).fill(Number.NaN);
  let matched = 0;
  let t = 0;
  let c = 0;
  while (t < text.length && c < usable.length) {
    const code = text.codePointAt(t) ?? 0;
    const units = code > 0xffff ? 2 : 1;
    const char = usable[c] as PageChar;
    if (char.code === code) {
      for (let u = 0; u < units; u += 1) {
        starts[t + u] = char.originX;
        ends[t + u] = char.right;
      }
      matched += 1;
      t += units;
      c += 1;
    } else if (isSpaceOrBreak(code)) {
      t += units;
    } else if (isSpaceOrBreak(char.code)) {
      c += 1;
    } else {
      const skip = [1, 2].find((k) => usable[c + k]?.code === code);
      if (skip) c += skip;
      else t += units;
    }
  }
  const visible = [...text].filter((character) => /\S/u.test(character)).length;
  return matched >= Math.max(1, Math.floor(0.6 * visible)) ? { starts, ends } : null;
}

const sameNumbers = (p: readonly number[], q: readonly number[]) =>
  p.length === q.length && p.every((value, i) => Object.is(value, q[i]));

/** Takes character spacing and positions for every run; returns the runs whose positions changed. */
export function applyCharPositions(runs: readonly TextRun[], chars: readonly PageChar[]): Set<TextRun> {
  const changed = new Set<TextRun>();
  if (chars.length === 0) return changed;
  const owner = new Map<number, TextRun>();
  for (const run of runs) for (const leaf of leafObjects(run)) owner.set(leaf.ptr, run);
  const perRun = new Map<TextRun, PageChar[]>();
  for (const char of chars) {
    const run = owner.get(char.object);
    if (!run) continue;
    const list = perRun.get(run);
    if (list) list.push(char);
    else perRun.set(run, [char]);
  }
  for (const [run, list] of perRun) {
    run.charSpacingPt = detectCharSpacing(run, list);
    if (!isUpright(run)) continue;
    const match = matchCharPositions(run.text, list);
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
