import { median, unionRect } from './geometry';
import type { LineSlot, TextRun } from './types';

const baseline = (run: TextRun) => run.matrix.f;
const left = (run: TextRun) => run.bounds.x;

/** The font part that paragraphs must share: the family after the last ":" and the rounded size. */
export function fontKey(run: TextRun): string {
  const family = run.fontId.slice(run.fontId.lastIndexOf(':') + 1);
  return `${family}@${Math.round(run.fontSize)}`;
}

function hasColumnPartner(run: TextRun, others: readonly TextRun[]): boolean {
  return others.some((other) => {
    if (other === run) return false;
    if (Math.abs(baseline(other) - baseline(run)) > 0.6 * Math.min(run.fontSize, other.fontSize))
      return false;
    const gap =
      Math.max(left(other), left(run)) -
      Math.min(left(other) + other.bounds.width, left(run) + run.bounds.width);
    return gap >= 24;
  });
}

/** Splits a page's lines into text columns; one column unless two or more runs sit side by side. */
export function splitColumns(runs: readonly TextRun[]): TextRun[][] {
  if (runs.length < 4) return [[...runs]];
  const paired = runs.filter((run) => hasColumnPartner(run, runs)).length;
  if (paired < 2) return [[...runs]];
  const edges = runs.map(left).sort((p, q) => p - q);
  const clusterStarts: number[] = [];
  for (const edge of edges) {
    const current = clusterStarts[clusterStarts.length - 1];
    if (current === undefined || edge > current + 14) clusterStarts.push(edge);
  }
  if (clusterStarts.length < 2) return [[...runs]];
  const columns: TextRun[][] = clusterStarts.map(() => []);
  for (const run of runs) {
    let best = 0;
    clusterStarts.forEach((start, i) => {
      if (Math.abs(left(run) - start) < Math.abs(left(run) - (clusterStarts[best] ?? 0))) best = i;
    });
    columns[best]?.push(run);
  }
  return columns.filter((column) => column.length > 0);
}

function sameFill(p: TextRun, q: TextRun): boolean {
  return p.fill.r === q.fill.r && p.fill.g === q.fill.g && p.fill.b === q.fill.b;
}

function continuesParagraph(paragraph: TextRun[], run: TextRun, steps: number[], leftmost: number): boolean {
  const previous = paragraph[paragraph.length - 1] as TextRun;
  if (fontKey(previous) !== fontKey(run) || !sameFill(previous, run)) return false;
  const step = baseline(previous) - baseline(run);
  if (steps.length === 0) {
    if (step < 0.6 * run.fontSize || step > 2 * run.fontSize) return false;
  } else {
    const typical = median(steps);
    if (step < 0.75 * typical || step > 1.25 * typical) return false;
  }
  return left(run) >= leftmost - 2 && left(run) <= leftmost + 12;
}

function slotOf(line: TextRun, startChar: number): LineSlot {
  return {
    startChar,
    endChar: startChar + line.text.length,
    baselineY: baseline(line),
    matrixE: line.matrix.e,
    containerPtr: line.containerPtr,
    fontId: line.fontId,
    fontSize: line.fontSize,
    fontSubset: line.fontSubset,
    mergedFromPtrs: [...line.mergedFromPtrs],
    mergedFromTexts: [...line.mergedFromTexts],
    mergedFromBounds: line.mergedFromBounds.map((piece) => ({ ...piece })),
    mergedFromCharStarts: [...line.mergedFromCharStarts],
  };
}

/** Builds one paragraph run from two or more lines; the first line represents it. */
export function buildParagraph(lines: readonly TextRun[]): TextRun {
  const first = lines[0] as TextRun;
  const steps: number[] = [];
  for (let i = 1; i < lines.length; i += 1)
    steps.push(baseline(lines[i - 1] as TextRun) - baseline(lines[i] as TextRun));
  const slots: LineSlot[] = [];
  let offset = 0;
  for (const line of lines) {
    slots.push(slotOf(line, offset));
    offset += line.text.length + 1;
  }
  const leafPtrs: number[] = [];
  const leafContainers: number[] = [];
  for (const line of lines) {
    const pieces = line.mergedFromPtrs.length > 0 ? line.mergedFromPtrs : [line.pdfiumObjPtr];
    for (const ptr of pieces) {
      leafPtrs.push(ptr);
      leafContainers.push(line.containerPtr);
    }
  }
  // Copied whole, then its own fields set (see mergeLine): far cheaper than a spread with them.
  const paragraph = { ...first };
  paragraph.text = lines.map((line) => line.text).join('\n');
  paragraph.bounds = lines.map((line) => line.bounds).reduce(unionRect);
  paragraph.paragraphLineHeight = steps.length > 0 ? median(steps) : 1.2 * first.fontSize;
  paragraph.paragraphMemberPtrs = lines.map((line) => line.pdfiumObjPtr);
  paragraph.paragraphMemberContainers = lines.map((line) => line.containerPtr);
  paragraph.paragraphMemberFs = lines.map(baseline);
  paragraph.paragraphLeafPtrs = leafPtrs;
  paragraph.paragraphLeafContainers = leafContainers;
  paragraph.paragraphLineSlots = slots;
  paragraph.paragraphSoftStarts = lines.map(() => false);
  return paragraph;
}

/** Chains a page's merged lines into paragraphs, column by column. */
export function groupParagraphs(lines: readonly TextRun[]): TextRun[] {
  const result: TextRun[] = [];
  for (const column of splitColumns(lines)) {
    const sorted = [...column].sort((p, q) => {
      const step = baseline(q) - baseline(p);
      return Math.abs(step) > 0.5 ? step : left(p) - left(q);
    });
    let paragraph: TextRun[] = [];
    let steps: number[] = [];
    let leftmost = 0;
    const close = () => {
      if (paragraph.length === 1) result.push(paragraph[0] as TextRun);
      else if (paragraph.length > 1) result.push(buildParagraph(paragraph));
    };
    for (const run of sorted) {
      const previous = paragraph[paragraph.length - 1];
      if (previous && continuesParagraph(paragraph, run, steps, leftmost)) {
        steps.push(baseline(previous) - baseline(run));
        paragraph.push(run);
        leftmost = Math.min(leftmost, left(run));
      } else {
        close();
        paragraph = [run];
        steps = [];
        leftmost = left(run);
      }
    }
    close();
  }
  return result;
}
