import { alignTexts } from './lcs';

/** A piece of a line as the model records it: its text and where it begins in the line's text. */
export interface PlanPiece {
  text: string;
  start: number;
}

export type PieceFate = 'kept' | 'deleted' | 'mixed';

export type PlanSegment =
  /** A surviving piece, with its text in the new line (changed when modified). */
  | { kind: 'piece'; piece: number; text: string; modified: boolean; start: number }
  /** New characters; `anchor` is the kept piece they are drawn in front of, else they follow the line. */
  | { kind: 'insert'; text: string; start: number; anchor: number | null; skipped: number };

export interface PartialPlan {
  fates: PieceFate[];
  segments: PlanSegment[];
}

const isHigh = (code: number) => code >= 0xd800 && code <= 0xdbff;
const isLow = (code: number) => code >= 0xdc00 && code <= 0xdfff;

/**
 * Plans a line edit that keeps the line's own objects: which pieces stay, which lose
 * characters, which go, and where new characters are drawn. Null when the edit cannot
 * be expressed that way (the caller rewrites the line instead).
 */
export function planPartialEdit(
  previous: string,
  next: string,
  pieces: readonly PlanPiece[],
): PartialPlan | null {
  if (pieces.length === 0 || next.includes('\n')) return null;
  if (pieces.some((piece) => previous.substr(piece.start, piece.text.length) !== piece.text)) return null;
  const kept = alignTexts(previous, next);
  for (let j = 0; j < next.length; j += 1) {
    const i = kept[j] ?? -1;
    if (i < 0) continue;
    if (isHigh(previous.charCodeAt(i)) && kept[j + 1] !== i + 1) return null;
    if (isLow(previous.charCodeAt(i)) && kept[j - 1] !== i - 1) return null;
  }
  const pieceOf = new Array<number>(previous.length).fill(-1);
  pieces.forEach((piece, p) => {
    for (let k = 0; k < piece.text.length; k += 1) pieceOf[piece.start + k] = p;
  });
  const keptOld = new Set(kept.filter((i) => i >= 0));
  const fates: PieceFate[] = pieces.map((piece) => {
    let keptCount = 0;
    let keptVisible = 0;
    for (let k = 0; k < piece.text.length; k += 1) {
      if (!keptOld.has(piece.start + k)) continue;
      keptCount += 1;
      if (/\S/u.test(piece.text[k] as string)) keptVisible += 1;
    }
    if (keptCount === piece.text.length) return 'kept';
    return keptVisible === 0 ? 'deleted' : 'mixed';
  });
  // The span of new text each surviving piece covers: from its first to its last kept character.
  const spans = new Map<number, { from: number; to: number }>();
  for (let j = 0; j < next.length; j += 1) {
    const p = pieceOf[kept[j] ?? -1] ?? -1;
    if (p < 0 || fates[p] === 'deleted') continue;
    const span = spans.get(p);
    if (span) span.to = j;
    else spans.set(p, { from: j, to: j });
  }
  const ordered = [...spans].sort((x, y) => x[1].from - y[1].from);
  for (let k = 1; k < ordered.length; k += 1) {
    const before = ordered[k - 1] as [number, { from: number; to: number }];
    const current = ordered[k] as [number, { from: number; to: number }];
    if (current[1].from <= before[1].to || current[0] < before[0]) return null;
  }
  const segments: PlanSegment[] = [];
  let pending = '';
  let pendingStart = 0;
  let skipped = 0;
  let pendingSkipped = 0;
  const flush = (nextPiece: number | null) => {
    if (pending === '') return;
    const atStart = pendingStart === 0 || /\s/u.test(next[pendingStart - 1] ?? '');
    const anchor = nextPiece !== null && !/\s$/u.test(pending) && atStart ? nextPiece : null;
    segments.push({ kind: 'insert', text: pending, start: pendingStart, anchor, skipped: pendingSkipped });
    pending = '';
  };
  let j = 0;
  let spanIndex = 0;
  while (j < next.length) {
    const span = ordered[spanIndex];
    if (span && j === span[1].from) {
      flush(span[0]);
      const text = next.slice(span[1].from, span[1].to + 1);
      const piece = pieces[span[0]] as PlanPiece;
      const modified = text !== piece.text;
      if (modified && /\s/u.test(text)) return null;
      segments.push({ kind: 'piece', piece: span[0], text, modified, start: span[1].from });
      j = span[1].to + 1;
      spanIndex += 1;
      skipped = 0;
      continue;
    }
    const old = kept[j] ?? -1;
    if (old >= 0 && pieceOf[old] === -1) {
      // A kept separator the line's merge inserted between pieces: it travels with what follows.
      if (pending === '') skipped += 1;
      else pending += next[j];
    } else if (old >= 0) {
      skipped += 1;
    } else {
      if (pending === '') {
        pendingStart = j;
        pendingSkipped = skipped;
      }
      pending += next[j];
    }
    j += 1;
  }
  flush(null);
  if (
    segments.every((segment) => segment.kind === 'piece' && !segment.modified) &&
    fates.every((fate) => fate === 'kept')
  )
    return null;
  return { fates, segments };
}
