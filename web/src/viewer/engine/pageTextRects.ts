// The quick way to a page's text runs: one box per text object and the page's whole
// text, instead of a box per glyph (several times faster on a page of plain text). It
// only answers for pages of upright left-to-right text in scripts it can place a
// baseline for, and only when every box's text is found in the page's text in order;
// any other page is read glyph by glyph.
import type { PdfTextRectObject } from '@embedpdf/models';

import { storedRect, type PageFrame } from './pageFrame';
import type { PageTextItem } from './pageText';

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
): PageTextItem[] | null {
  if (!PLAIN_SCRIPTS.test(text)) return null;
  const commonSize = mostCommon(rects.flatMap((rect) => sizeOf(rect) ?? []));
  const items: PageTextItem[] = [];
  let cursor = 0;
  for (const rect of rects) {
    const gapStart = cursor;
    while (cursor < text.length && /\s/u.test(text[cursor]!)) cursor++;
    const gap = text.slice(gapStart, cursor);
    const matched = matchLength(text, cursor, rect.content.replace(/^\s+/u, ''));
    const str = text.slice(cursor, cursor + matched).replace(/\s+$/u, '');
    if (str === '' || /[\r\n]/u.test(str)) return null;
    cursor += str.length;
    const previous = items[items.length - 1];
    if (previous && /[\r\n]/u.test(gap)) previous.hasEOL = true;
    const [x1, y1, x2, y2] = storedRect(frame, rect.rect);
    const [width, inkHeight] = [x2 - x1, y2 - y1];
    // Text that runs up or down the page needs its glyphs to tell which way.
    if (Array.from(str).length > 1 && inkHeight > width) return null;
    const height = sizeOf(rect) ?? commonSize;
    if (height === null || height * INK_FIT < inkHeight) return null;
    const baseline = baselineOf(str, y2, height);
    if (baseline === null) return null;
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
    items.push({
      str,
      hasEOL: false,
      dir: 'ltr',
      transform: [height, 0, 0, height, x1, baseline],
      width,
      height,
    });
  }
  // Text the boxes did not account for: the page is read glyph by glyph instead.
  if (text.slice(cursor).trim() !== '') return null;
  return items;
}
