import { median } from '../model/geometry';
import { alignWords } from './align';
import type { ScanLine, ScanOverride } from './record';

/** Where one word of the new text goes, and which recognised word it was. */
export interface Placement {
  text: string;
  line: number;
  x: number;
  baseline: number;
  width: number;
  old: { line: number; word: number } | null;
  moved: boolean;
}

export interface ScanLayout {
  placements: Placement[];
  /** Recognised words the new text no longer has. */
  removed: { line: number; word: number }[];
}

const MOVE_TOLERANCE = 0.3;

function typicalSpace(lines: readonly ScanLine[], size: number): number {
  const gaps = lines.flatMap((line) =>
    line.words.slice(1).map((word, i) => word.x - (line.words[i]?.right ?? word.x)),
  );
  const positive = gaps.filter((gap) => gap > 0);
  return positive.length ? median(positive) : 0.28 * size;
}

function linePitch(lines: readonly ScanLine[], size: number): number {
  const steps = lines.slice(1).map((line, i) => (lines[i]?.baseline ?? line.baseline) - line.baseline);
  const positive = steps.filter((step) => step > 0);
  return positive.length ? median(positive) : 1.25 * size;
}

/**
 * Lays the new text's words out against the recognised ones: kept words stay where
 * they were unless a change before them on their line moved them; new words follow
 * the word before them at the scan's own spacing.
 */
export function layoutWords(
  lines: readonly ScanLine[],
  nextText: string,
  override: ScanOverride,
  fontSize: number,
  fullRedraw: boolean,
  widthOf: (text: string, line: number, x: number) => number,
): ScanLayout {
  const old = lines.flatMap((line, li) =>
    line.words.map((word, wi) => ({ line: li, word: wi, text: word.text })),
  );
  const next = nextText.split('\n').flatMap((text, li) =>
    text
      .split(/\s+/u)
      .filter(Boolean)
      .map((word) => ({ line: li, text: word })),
  );
  const steps = fullRedraw
    ? [
        ...old.map((_, i) => ({ kind: 'delete' as const, old: i })),
        ...next.map((_, j) => ({ kind: 'insert' as const, next: j })),
      ]
    : alignWords(
        old.map((w) => w.text),
        next.map((w) => w.text),
      );
  const keptFrom = new Map<number, number>();
  const removed: { line: number; word: number }[] = [];
  for (const step of steps) {
    if (step.kind === 'keep') keptFrom.set(step.next, step.old);
    else if (step.kind === 'delete') {
      const word = old[step.old];
      if (word) removed.push({ line: word.line, word: word.word });
    }
  }
  const space = typicalSpace(lines, fontSize);
  const pitch = linePitch(lines, fontSize);
  const last = lines.length - 1;
  const baselineOf = (li: number) =>
    li <= last ? (lines[li]?.baseline ?? 0) : (lines[last]?.baseline ?? 0) - (li - last) * pitch;
  const startOf = (li: number) => (lines[Math.min(li, last)]?.words[0] ?? lines[0]?.words[0])?.x ?? 0;
  const shifted = Math.abs(override.dx) > 1e-9 || Math.abs(override.dy) > 1e-9;

  const placements: Placement[] = [];
  let previous: (Placement & { oldIndex: number | null }) | null = null;
  next.forEach((word, j) => {
    if (previous && previous.line !== word.line) previous = null;
    const oldIndex = keptFrom.get(j) ?? null;
    const source = oldIndex === null ? null : old[oldIndex];
    const recognised = source ? lines[source.line]?.words[source.word] : undefined;
    let x: number;
    if (!previous)
      x = recognised && source?.line === word.line && source.word === 0 ? recognised.x : startOf(word.line);
    else {
      const before = previous.oldIndex === null ? null : old[previous.oldIndex];
      const neighbours =
        source && before && before.line === source.line && before.word === source.word - 1 && recognised;
      const beforeWord = before ? lines[before.line]?.words[before.word] : undefined;
      const gap = neighbours && beforeWord ? recognised.x - beforeWord.right : space;
      const after = previous.x - override.dx + previous.width + gap;
      // A typed word before a kept one only pushes it when it runs into it; a deleted one pulls it left.
      x = recognised && previous.oldIndex === null ? Math.max(recognised.x, after) : after;
    }
    const width = recognised ? recognised.right - recognised.x : widthOf(word.text, word.line, x);
    const baseline = baselineOf(word.line);
    const moved =
      shifted ||
      (!!source &&
        !!recognised &&
        (source.line !== word.line || Math.abs(x - recognised.x) > MOVE_TOLERANCE));
    const placement = {
      text: word.text,
      line: word.line,
      x: x + override.dx,
      baseline: baseline + override.dy,
      width,
      old: source ? { line: source.line, word: source.word } : null,
      moved,
    };
    placements.push(placement);
    previous = { ...placement, oldIndex };
  });
  return { placements, removed };
}
