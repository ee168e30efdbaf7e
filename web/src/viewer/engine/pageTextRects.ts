// The quick way to a page's text runs: one box per text object and the page's whole
// text, instead of a box per glyph (several times faster on a page of plain text). It
// only answers for pages of upright left-to-right text in scripts it can place a
// baseline for, and only when every box's text is found in the page's text in order;
// any other page is read glyph by glyph.
import type { PdfTextRectObject } from '@embedpdf/models';

import { unligatured } from './glyphLetters';
import { storedRect, type PageFrame } from './pageFrame';
import type { PageTextItem, Spelling } from './pageText';

/** Scripts whose upright runs are read here; others (right-to-left ones above all) go glyph by glyph. */
const PLAIN_SCRIPTS =
  /^[\p{Script=Latin}\p{Script=Greek}\p{Script=Cyrillic}\p{Script=Common}\p{Script=Inherited}]*$/u;
/**
 * Letters that reach a capital's height (accents and the dots of i and j reach as high),
 * and the short letters; the ink's top under a line of them is the surest hint to its
 * baseline (the engine's box bottoms are rounded twice).
 */
const TALL = /[\p{Lu}\p{Nd}\p{M}bdfhijklt!?'"#%&/\\()[\]{}|@$]/u;
const SHORT = /[\p{Ll}]/u;
/** Capital and short-letter heights of common text faces, in font heights. */
const CAP_HEIGHT = 0.71;
const X_HEIGHT = 0.52;

/** The ink of a line of text is at most this many times taller than its font size. */
const INK_FIT = 1.3;
/** Marks whose ink ends on the baseline: alone on a line they still tell where it lies. */
const ON_BASELINE = /^[.,:;…_]+$/u;
/** How far below its baseline a line's glyphs may reach, and above it, in font heights. */
const LINE_BAND = [0.3, 1.1] as const;

/**
 * Three letters in a row, each standing alone: the engine took the gaps of a
 * letter-spaced word for word spaces, which only the glyphs' places can undo.
 */
const SPACED_LETTERS = /(?:^|\s)\p{L}\s\p{L}\s\p{L}(?=\s|$)/u;

/**
 * The engine looks each box's text up across the whole page, so its box reading grows
 * with the square of the page's text: past this many characters a page is read glyph by
 * glyph, which grows with the text alone.
 */
const MOST_CHARACTERS = 6000;

/** Whether a page of this text may be read from its boxes at all: worth asking the engine for them. */
export const readableByBoxes = (text: string): boolean =>
  text.length <= MOST_CHARACTERS && PLAIN_SCRIPTS.test(text) && !SPACED_LETTERS.test(text);

/**
 * The font size the engine states for a box, when it is the font's: where the engine
 * finds no character at the box's corner to ask, it names no font and gives the box's
 * own height instead.
 */
const sizeOf = (rect: PdfTextRectObject): number | null =>
  rect.font.family !== '' && rect.font.size > 0 ? rect.font.size : null;

function mostCommon(values: readonly number[]): number | null {
  const counts = new Map<number, number>();
  for (const value of values) counts.set(value, (counts.get(value) ?? 0) + 1);
  let best: number | null = null;
  for (const [value, count] of counts) if (best === null || count > counts.get(best)!) best = value;
  return best;
}

/** How far the next box's text matches the page's text at `at`. */
function matchLength(text: string, at: number, content: string): number {
  let length = 0;
  while (length < content.length && text[at + length] === content[length]) length++;
  return length;
}

/** The run's baseline from the top of its ink, or null when it holds no letter to tell by. */
function baselineOf(str: string, top: number, height: number): number | null {
  const letters = str.normalize('NFD');
  if (TALL.test(letters)) return top - CAP_HEIGHT * height;
  if (SHORT.test(letters)) return top - X_HEIGHT * height;
  return null;
}

/**
 * The runs of a page from the engine's text boxes and the page's text, or null when the
 * page needs the glyph-by-glyph reading. Each box's own text is where the page's text
 * goes on (the engine's copy of it may run on past its end); what lies between two boxes
 * is a line end or a word space the engine put there.
 */
export function rectTextItems(
  rects: readonly PdfTextRectObject[],
  text: string,
  frame: PageFrame,
  spelling: Spelling = unligatured,
): PageTextItem[] | null {
  if (!readableByBoxes(text)) return null;
  const commonSize = mostCommon(rects.flatMap((rect) => sizeOf(rect) ?? []));
  const items: PageTextItem[] = [];
  // Boxes of marks alone (a full stop, a comma, an equals sign) show no letter to find
  // their baseline by: they take the baseline of the line their ink lies on.
  const unplaced: Array<{ index: number; bottom: number; top: number }> = [];
  let cursor = 0;
  for (const rect of rects) {
    const gapStart = cursor;
    while (cursor < text.length && /\s/u.test(text[cursor]!)) cursor++;
    const gap = text.slice(gapStart, cursor);
    const matched = matchLength(text, cursor, rect.content.replace(/^\s+/u, ''));
    const str = text.slice(cursor, cursor + matched).replace(/\s+$/u, '');
    if (str === '' || /[\r\n]/u.test(str)) return null;
    const start = cursor;
    cursor += str.length;
    const previous = items[items.length - 1];
    if (previous && /[\r\n]/u.test(gap)) previous.hasEOL = true;
    const [x1, y1, x2, y2] = storedRect(frame, rect.rect);
    const [width, inkHeight] = [x2 - x1, y2 - y1];
    // Text that runs up or down the page needs its glyphs to tell which way. Two marks
    // set upright may well be narrower than tall (")." or "In"); two set one above the
    // other reach past a line's height, which the size check below refuses.
    if (Array.from(str).length > 2 && inkHeight > width) return null;
    const height = sizeOf(rect) ?? commonSize;
    if (height === null || height * INK_FIT < inkHeight) return null;
    const baseline = baselineOf(str, y2, height);
    if (previous && gap !== '' && !/[\r\n]/u.test(gap)) {
      // A word space between two runs of a line spans the gap between them.
      const [, , , , e = 0] = previous.transform;
      const end = e + previous.width;
      items.push({
        str: ' ',
        hasEOL: false,
        dir: 'ltr',
        transform: [...previous.transform.slice(0, 4), end, previous.transform[5] ?? 0],
        width: Math.max(0, x1 - end),
        height: previous.height,
      });
    }
    const item: PageTextItem = {
      str: spelling(str, start),
      hasEOL: false,
      dir: 'ltr',
      transform: [height, 0, 0, height, x1, baseline ?? y1],
      width,
      height,
    };
    if (baseline === null) unplaced.push({ index: items.length, bottom: y1, top: y2 });
    items.push(item);
  }
  // Text the boxes did not account for: the page is read glyph by glyph instead.
  if (text.slice(cursor).trim() !== '') return null;
  const placed = new Set(items);
  for (const { index } of unplaced) placed.delete(items[index]!);
  for (const { index, bottom, top } of unplaced) {
    const item = items[index]!;
    const baseline = lineBaseline(items, placed, index, bottom, top);
    if (baseline === null && !ON_BASELINE.test(item.str)) return null;
    if (baseline === null) continue;
    item.transform[5] = baseline;
    // A word space after the box stands on the same line.
    const next = items[index + 1];
    if (next?.str === ' ') next.transform[5] = baseline;
  }
  return items;
}

/**
 * The baseline of the line a box of marks lies on: that of the nearest run before or
 * after it, in reading order, whose line holds the box's ink; null when neither does.
 */
function lineBaseline(
  items: readonly PageTextItem[],
  placed: ReadonlySet<PageTextItem>,
  index: number,
  bottom: number,
  top: number,
): number | null {
  const middle = (bottom + top) / 2;
  const holds = (other: PageTextItem | undefined) => {
    if (!other || !placed.has(other) || other.str === ' ') return false;
    const baseline = other.transform[5] ?? 0;
    return (
      middle >= baseline - LINE_BAND[0] * other.height && middle <= baseline + LINE_BAND[1] * other.height
    );
  };
  for (let step = 1; step <= 2; step++) {
    const before = items[index - step];
    if (holds(before)) return before!.transform[5] ?? null;
    const after = items[index + step];
    if (holds(after)) return after!.transform[5] ?? null;
  }
  return null;
}
