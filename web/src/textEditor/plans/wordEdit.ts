import { fillOrBlack, objectBox, objectMatrix, textObjectFontSize } from '../model/engineReads';
import type { PageModel } from '../model/pageModel';
import type { TextWriter } from '../writer/textWriter';
import { pageIndexOf, placeAt, type EditJournal } from './editJournal';
import type { LinePieces, LineStyle, LineView } from './lineEdit';

/** The changed part of an edit: lengths of the common prefix and suffix. */
export function changedRange(previous: string, next: string): { prefix: number; suffix: number } {
  let prefix = 0;
  while (prefix < previous.length && prefix < next.length && previous[prefix] === next[prefix]) prefix += 1;
  let suffix = 0;
  while (
    suffix < previous.length - prefix &&
    suffix < next.length - prefix &&
    previous[previous.length - 1 - suffix] === next[next.length - 1 - suffix]
  )
    suffix += 1;
  return { prefix, suffix };
}

const isSpace = (c: string | undefined) => c !== undefined && /\s/u.test(c);

/** The changed words: the changed range widened to whole words, in the old and the new text. */
export function changedWords(
  previous: string,
  next: string,
): { from: number; to: number; nextFrom: number; nextTo: number } {
  const { prefix, suffix } = changedRange(previous, next);
  let from = prefix;
  let to = previous.length - suffix;
  let nextTo = next.length - suffix;
  while (from > 0 && !isSpace(previous[from - 1])) from -= 1;
  while (to < previous.length && !isSpace(previous[to])) {
    to += 1;
    nextTo += 1;
  }
  return { from, to, nextFrom: from, nextTo };
}

/**
 * Edits that only take out text, or only add text where one piece ends and the next
 * begins: the pieces themselves can stay as the file drew them, and the partial plan
 * moves them.
 */
function leftToPieces(previous: string, next: string, line: LineView): boolean {
  const { prefix, suffix } = changedRange(previous, next);
  const end = previous.length - suffix;
  const inserted = end === prefix;
  if (!inserted && next.length - suffix !== prefix) return false;
  return line.texts.every((text, i) => {
    const start = line.starts[i] ?? 0;
    const stop = start + text.length;
    // An insertion must fall between pieces; a removal must take whole pieces.
    return inserted
      ? prefix <= start || prefix >= stop
      : stop <= prefix || start >= end || (start >= prefix && stop <= end);
  });
}

/** What draws one piece of the line: its font, size, colour and baseline as the file has them. */
interface PieceLook {
  font: number;
  size: number;
  fill: ReturnType<typeof fillOrBlack>;
  baseline: number;
  /** How much wider than tall its glyphs are drawn (a justified line's expansion), 1 for none. */
  widen: number;
  /** How far its glyphs lean to the right per unit of height (a slanted face), 0 for none. */
  slant: number;
}

/** Glyph origins of a line, per UTF-16 index of its text (NaN where unknown). */
export interface LinePositions {
  starts: readonly number[];
  ends: readonly number[];
}

/**
 * Replaces the changed words of a line and nothing else. The objects that drew them are
 * taken out; the glyphs they drew besides those words are drawn again in their own font
 * at their own places (split wherever the file kerned them), the new words go where the
 * old ones began, in the font of the word they replace, and everything is put back at
 * the place in the page's drawing order where the old objects stood, so the line reads
 * in order. What follows on the line slides by the change of width. Null when the
 * line's glyph positions are unknown or its objects cannot be redrawn as they were;
 * nothing is left changed then.
 */
export function editWordsInPlace(
  writer: TextWriter,
  journal: EditJournal,
  page: PageModel,
  line: LineView,
  positions: LinePositions | null,
  next: string,
  style: LineStyle,
): LinePieces | null {
  if (!positions || line.container || next.includes('\n')) return null;
  const previous = line.text;
  if (leftToPieces(previous, next, line)) return null;
  const { from, to, nextFrom, nextTo } = changedWords(previous, next);
  const replacement = next.slice(nextFrom, nextTo);
  if (replacement.trim() === '') return null;
  const pieces = line.texts.map((text, i) => ({ text, start: line.starts[i] ?? 0, ptr: line.ptrs[i] ?? 0 }));
  if (pieces.some((piece) => !piece.ptr || previous.substr(piece.start, piece.text.length) !== piece.text))
    return null;
  const touched = pieces
    .map((piece, i) => ({ ...piece, i }))
    .filter((piece) => piece.start < to && piece.start + piece.text.length > from);
  if (touched.length === 0) return null;
  const first = (() => {
    for (let k = from; k < to; k += 1)
      if (!isSpace(previous[k]) && Number.isFinite(positions.starts[k])) return k;
    return -1;
  })();
  if (first < 0) return null;
  const memory = writer.document.memory;
  const engine = writer.document.engine;
  const looks = new Map<number, PieceLook>();
  for (const piece of touched) {
    const matrix = objectMatrix(memory, piece.ptr);
    // Only objects whose baseline runs left to right along the page, unmirrored, can be
    // redrawn glyph by glyph on it; they may be widened or slanted.
    if (Math.abs(matrix.b) > 1e-6 || matrix.a <= 0 || matrix.d <= 0) return null;
    const font = engine.FPDFTextObj_GetFont(piece.ptr);
    if (!font) return null;
    const widen = Math.abs(matrix.a - matrix.d) > 1e-4 ? matrix.a / matrix.d : 1;
    const slant = Math.abs(matrix.c) > 1e-6 ? matrix.c / matrix.d : 0;
    looks.set(piece.i, {
      font,
      size: textObjectFontSize(memory, piece.ptr) * matrix.d,
      fill: fillOrBlack(memory, piece.ptr),
      baseline: matrix.f,
      widen,
      slant,
    });
  }
  // Every glyph kept must have a known place, or it cannot be drawn where it was.
  for (const piece of touched)
    for (let k = piece.start; k < piece.start + piece.text.length; k += 1)
      if ((k < from || k >= to) && !isSpace(previous[k]) && !Number.isFinite(positions.starts[k]))
        return null;

  const mark = journal.mark();
  const insertAt = pageIndexOf(writer.document, page, touched[0]?.ptr ?? 0);
  if (insertAt < 0) return null;
  for (const piece of touched) {
    if (!journal.remove(piece.ptr, 0, null)) {
      journal.rollbackTo(mark);
      return null;
    }
  }
  const made: { ptr: number; text: string; start: number }[] = [];
  let failed = false;
  const draw = (text: string, x: number, look: PieceLook, start: number, keep: boolean) => {
    const objectTexts: string[] = [];
    const created = writer.emit({
      page,
      text,
      x,
      y: look.baseline,
      fontSize: look.size,
      fill: look.fill,
      renderMode: style.renderMode,
      stroke: style.stroke,
      strokeWidth: style.strokeWidth,
      originalFont: look.font,
      subset: line.subset,
      charSpacing: keep ? 0 : style.charSpacing,
      fallbackFamily: style.fallbackFamily,
      tagMarks: style.tagMarks,
      objectTexts,
    });
    journal.addCreated(created);
    // Widened or slanted about each object's own origin, so it stays where it was put.
    if (look.widen !== 1 || look.slant !== 0)
      for (const object of created) {
        const { e, f } = objectMatrix(memory, object);
        engine.FPDFPageObj_Transform(
          object,
          look.widen,
          0,
          look.slant,
          1,
          e - look.widen * e - look.slant * f,
          0,
        );
      }
    // Kept glyphs drawn in another font would change the look of text nobody edited.
    if (
      keep &&
      (created.length === 0 || created.some((object) => engine.FPDFTextObj_GetFont(object) !== look.font))
    )
      failed = true;
    let from = 0;
    created.forEach((object, i) => {
      const piece = objectTexts[i] ?? text;
      const at = text.indexOf(piece.trim() || piece, from);
      const offset = at >= 0 ? at : from;
      from = offset + piece.length;
      made.push({ ptr: object, text: piece, start: start + offset });
    });
    return created;
  };
  const keep = (piece: (typeof touched)[number], lo: number, hi: number, dx: number) => {
    const look = looks.get(piece.i) as PieceLook;
    for (const segment of keptSegments(writer, previous, positions, lo, hi, look)) {
      draw(segment.text, segment.x + dx, look, segment.start, true);
      if (failed) return;
    }
  };
  const head = touched[0] as (typeof touched)[number];
  const tail = touched[touched.length - 1] as (typeof touched)[number];
  keep(head, head.start, from, 0);
  const owner =
    touched.find((piece) => first >= piece.start && first < piece.start + piece.text.length) ?? head;
  const oldRight = Math.max(
    ...range(from, to)
      .filter((k) => !isSpace(previous[k]))
      .map((k) => finiteOr(positions.ends[k], positions.starts[k] ?? Number.NEGATIVE_INFINITY)),
  );
  const x = positions.starts[first] as number;
  let shift = 0;
  if (!failed) {
    const before = made.length;
    const created = draw(replacement, x, looks.get(owner.i) as PieceLook, nextFrom, false);
    const texts = made.slice(before).map((part) => part.text);
    if (created.length === 0) failed = true;
    const newRight = Math.max(x, ...created.map((object, i) => advanceEnd(writer, object, texts[i] ?? '')));
    shift = slideAfter(previous, positions, to, oldRight, newRight, (looks.get(owner.i) as PieceLook).size);
  }
  if (!failed) keep(tail, to, tail.start + tail.text.length, shift);
  if (failed) {
    journal.rollbackTo(mark);
    return null;
  }
  // Put the new objects where the old ones stood in the page's drawing order.
  placeAt(
    writer.document,
    page,
    made.map((piece) => piece.ptr),
    insertAt,
  );
  const grown = next.length - previous.length;
  const result: LinePieces = { ptrs: [], texts: [], bounds: [], starts: [] };
  const record = (ptr: number, text: string, start: number, fallback: { x: number; right: number }) => {
    const box = objectBox(memory, ptr);
    result.ptrs.push(ptr);
    result.texts.push(text);
    result.bounds.push(box ? { x: box[0], right: box[2] } : fallback);
    result.starts.push(start);
  };
  pieces.forEach((piece, i) => {
    if (i === head.i) {
      for (const part of made) record(part.ptr, part.text, part.start, { x, right: x });
      return;
    }
    if (touched.some((other) => other.i === i)) return;
    const bounds = line.bounds[i] ?? { x: 0, right: 0 };
    if (piece.start < from) {
      record(piece.ptr, piece.text, piece.start, bounds);
      return;
    }
    if (Math.abs(shift) > 0.01) journal.move(piece.ptr, shift, 0);
    record(piece.ptr, piece.text, piece.start + grown, {
      x: bounds.x + shift,
      right: bounds.right + shift,
    });
  });
  return result;
}

/**
 * Where an object's last glyph advances to: its origin plus its glyphs' widths, as the
 * old glyphs' loose boxes measure it (ink boxes stop short of the advance); the ink
 * box's right edge when the font cannot tell.
 */
function advanceEnd(writer: TextWriter, object: number, text: string): number {
  const { engine, memory } = writer.document;
  const box = objectBox(memory, object);
  const ink = box ? box[2] : Number.NEGATIVE_INFINITY;
  const matrix = objectMatrix(memory, object);
  const font = engine.FPDFTextObj_GetFont(object);
  const size = textObjectFontSize(memory, object) * Math.hypot(matrix.a, matrix.b);
  const ptr = memory.scratch('glyph-width', 4);
  let end = matrix.e;
  for (const character of text.trimEnd()) {
    if (!font || !engine.FPDFFont_GetGlyphWidth(font, character.codePointAt(0) ?? 0, size, ptr)) return ink;
    const width = memory.f32(ptr);
    if (!Number.isFinite(width) || width <= 0) return ink;
    end += width;
  }
  return end;
}

/**
 * How far the rest of the line moves. A narrower word leaves the rest in place and a
 * wider one first takes up the gap after it, down to a fifth of an em: a justified line
 * keeps its measure, and text that other runs touch (a footnote mark, a formula) stays
 * beside them. Only what the gap cannot take pushes the rest along.
 */
function slideAfter(
  text: string,
  positions: LinePositions,
  to: number,
  oldRight: number,
  newRight: number,
  size: number,
): number {
  if (!Number.isFinite(oldRight) || newRight <= oldRight) return 0;
  let nextStart = Number.NaN;
  for (let k = to; k < text.length && Number.isNaN(nextStart); k += 1)
    if (!isSpace(text[k]) && Number.isFinite(positions.starts[k])) nextStart = positions.starts[k] as number;
  const room = Number.isFinite(nextStart) ? Math.max(0, nextStart - oldRight - 0.2 * size) : 0;
  return Math.max(0, newRight - oldRight - room);
}

const range = (lo: number, hi: number) => Array.from({ length: Math.max(0, hi - lo) }, (_, i) => lo + i);
const finiteOr = (value: number | undefined, otherwise: number) =>
  value !== undefined && Number.isFinite(value) ? value : otherwise;

/**
 * The kept glyphs of [lo, hi) as strings that can each be drawn as one object: a new
 * string starts after white space and wherever the file placed a glyph away from where
 * the previous one's advance would put it (a kern, a justified gap).
 */
function keptSegments(
  writer: TextWriter,
  text: string,
  positions: LinePositions,
  lo: number,
  hi: number,
  look: PieceLook,
): { text: string; x: number; start: number }[] {
  const engine = writer.document.engine;
  const memory = writer.document.memory;
  const advance = (character: string): number | null => {
    const ptr = memory.scratch('glyph-width', 4);
    const code = character.codePointAt(0) ?? 0;
    if (!engine.FPDFFont_GetGlyphWidth(look.font, code, look.size, ptr)) return null;
    const width = memory.f32(ptr);
    return Number.isFinite(width) && width > 0 ? width : null;
  };
  const tolerance = Math.max(0.05, 0.005 * look.size);
  const segments: { text: string; x: number; start: number }[] = [];
  let current: { text: string; x: number; start: number } | null = null;
  let expected = Number.NaN;
  let k = lo;
  while (k < hi) {
    const character = String.fromCodePoint(text.codePointAt(k) ?? 0);
    const at = positions.starts[k] as number;
    // A ligature reads as several characters drawn from one origin; they stay together.
    const joinsLigature =
      current !== null && k > lo && Math.abs(at - (positions.starts[k - 1] ?? Number.NaN)) < 0.01;
    if (isSpace(character)) {
      current = null;
    } else {
      if (!current || (!joinsLigature && !(Math.abs(at - expected) <= tolerance))) {
        current = { text: '', x: at, start: k };
        segments.push(current);
        expected = at;
      }
      current.text += character;
      const width = advance(character);
      expected = width === null ? Number.NaN : expected + width;
    }
    k += character.length;
  }
  return segments;
}
