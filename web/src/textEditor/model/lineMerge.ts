import { lowerMedian } from './geometry';
import type { TextRun } from './types';

const BULLET = /^[\s•·∙▪●○◦‣⁃・‧°]*[•·∙▪●○◦‣⁃・‧°][\s•·∙▪●○◦‣⁃・‧°]*$/u;

const baseline = (run: TextRun) => run.matrix.f;
const left = (run: TextRun) => run.bounds.x;
const right = (run: TextRun) => run.bounds.x + run.bounds.width;
const em = (size: number) => Math.max(size, 4);

function isBullet(run: TextRun): boolean {
  return BULLET.test(run.text) && run.bounds.width <= run.fontSize;
}

function compareForMerge(p: TextRun, q: TextRun): number {
  const tolerance = Math.max(1, 0.4 * em(Math.min(p.fontSize, q.fontSize)));
  const step = baseline(q) - baseline(p);
  if (Math.abs(step) > tolerance) return step;
  return left(p) - left(q);
}

/**
 * A drop cap: a letter or two set at least twice the size of the text it opens. It is
 * drawn beside its paragraph, not as part of one line of it, and editing that line must
 * not redraw the line at the initial's size.
 */
function isDropCap(run: TextRun, next: TextRun): boolean {
  return [...run.text.trim()].length <= 2 && run.fontSize >= 2 * next.fontSize;
}

function joinsLine(line: TextRun[], run: TextRun): boolean {
  const representative = line[0];
  const previous = line[line.length - 1];
  if (!representative || !previous) return false;
  if (isDropCap(previous, run) || isDropCap(run, previous)) return false;
  if (Math.abs(baseline(run) - baseline(representative)) > 0.4 * em(representative.fontSize)) return false;
  const size = em(previous.fontSize);
  let allowance = Math.max(12, 0.5 * size);
  if (isBullet(previous)) allowance = Math.max(allowance, 2 * size);
  const gap = left(run) - right(previous);
  return gap <= allowance && gap >= -0.25 * size;
}

/** Glyphs drawn one per object almost on top of each other (vertical text) are not a line. */
function isStacked(line: TextRun[]): boolean {
  if (line.length <= 2) return false;
  let small = 0;
  for (let i = 1; i < line.length; i += 1) {
    const p = line[i - 1] as TextRun;
    const q = line[i] as TextRun;
    if (left(q) - left(p) < 0.12 * em(p.fontSize)) small += 1;
  }
  return small > 0.3 * (line.length - 1);
}

const leadingSpace = (text: string) => (/^\s/u.test(text) ? 1 : 0);
const trailingSpace = (text: string) => (/\s$/u.test(text) ? 1 : 0);

/** How many spaces to put between each pair of neighbouring pieces of one line. */
export function spacesBetween(line: readonly TextRun[]): number[] {
  const gaps: number[] = [];
  for (let i = 1; i < line.length; i += 1) {
    const p = line[i - 1] as TextRun;
    const q = line[i] as TextRun;
    gaps.push((left(q) - right(p)) / em(p.fontSize));
  }
  const wide = gaps.filter((gap) => gap > 0.2);
  const typical = wide.length < 2 ? 0.5 : Math.min(1, Math.max(0.3, lowerMedian(wide)));
  return gaps.map((gap, i) => {
    if (gap <= 0.2) return 0;
    const ratio = gap / typical;
    const wanted = ratio < 1.7 ? 1 : Math.max(2, Math.round(ratio));
    const present = trailingSpace((line[i] as TextRun).text) + leadingSpace((line[i + 1] as TextRun).text);
    return Math.max(0, wanted - present);
  });
}

function mergeLine(line: TextRun[]): TextRun {
  const representative = line[0] as TextRun;
  const spaces = spacesBetween(line);
  let text = '';
  const starts: number[] = [];
  line.forEach((piece, i) => {
    if (i > 0) text += ' '.repeat(spaces[i - 1] ?? 0);
    starts.push(text.length);
    text += piece.text;
  });
  const last = line[line.length - 1] as TextRun;
  const width = Math.max(representative.bounds.width, right(last) - representative.bounds.x);
  // Every piece is read before the first one is changed: it becomes the line itself.
  const pointers = line.map((piece) => piece.pdfiumObjPtr);
  const texts = line.map((piece) => piece.text);
  const pieces = line.map((piece) => ({ x: left(piece), right: right(piece) }));
  const merged = representative;
  merged.text = text;
  merged.bounds = { ...representative.bounds, width };
  merged.mergedFromPtrs = pointers;
  merged.mergedFromTexts = texts;
  merged.mergedFromBounds = pieces;
  merged.mergedFromCharStarts = starts;
  return merged;
}

/**
 * Merges the text pieces of each line into one run per line; runs of different
 * containers never merge. The runs handed in are the page's fresh read and are taken
 * over: the first piece of each line becomes the line, which spares copying every
 * field of every line.
 */
export function mergeLines(runs: readonly TextRun[]): TextRun[] {
  const groups = new Map<number, TextRun[]>();
  for (const run of runs) {
    const group = groups.get(run.containerPtr);
    if (group) group.push(run);
    else groups.set(run.containerPtr, [run]);
  }
  const merged: TextRun[] = [];
  for (const group of groups.values()) {
    const sorted = [...group].sort(compareForMerge);
    const lines: TextRun[][] = [];
    let open: TextRun[] | null = null;
    for (const run of sorted) {
      if (open && joinsLine(open, run)) open.push(run);
      else {
        open = [run];
        lines.push(open);
      }
    }
    for (const line of lines) {
      if (isStacked(line)) for (const member of line) merged.push(mergeLine([member]));
      else merged.push(mergeLine(line));
    }
  }
  return merged;
}
