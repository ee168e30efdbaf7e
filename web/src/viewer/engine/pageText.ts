// A page's text as runs placed in PDF user space, read from the viewer's engine: one run
// per stretch of a text object, each with the string it shows, its baseline, its advance
// and its height, and a line end where the engine found one. Search, word and line
// picking, read-aloud and the text layer all work on these runs.
import type { PdfDocumentObject, PdfPageObject } from '@embedpdf/models';

import type { TextItemBox } from '../document/ViewerDocument';
import type { FontEncodings } from './fontEncodings';
import { hasBareCode, isBareCode, lettersOfCode, unligatured } from './glyphLetters';
import type { Point } from './pageFrame';
import {
  BOX_STRIDE,
  EMPTY_GLYPH,
  ORIGIN_GLYPH,
  SPACE_GLYPH,
  TIGHT_GLYPH,
  type PageGlyphs,
  type PageTextRead,
  type ViewerEngine,
} from './pageGlyphs';

export interface PageTextItem extends TextItemBox {
  /** Writing direction: a right-to-left run keeps its characters in reading order. */
  dir: 'ltr' | 'rtl';
}

/** Baselines within this angle of an axis are taken as lying on it (glyph boxes of one run differ a little). */
const AXIS_SNAP = Math.sin((3 * Math.PI) / 180);
/** A stated font size is trusted while the glyphs' box height stays within these multiples of it. */
const SIZE_FIT = [0.5, 2.5] as const;
/** Box height of a line over its font size, for text whose stated size does not fit its boxes. */
const LINE_BOX_RATIO = 1.15;
/** Where the baseline lies in a line box whose glyphs give no hint: this share of the height above its bottom. */
const DESCENT_SHARE = 0.2;
/** How far a glyph's middle lies above its baseline, in font heights. */
const MIDDLE_SHARE = 0.3;
/**
 * A run whose glyphs typically stand at least this far apart, in font heights, is
 * letter-spaced: the engine takes many of its letter gaps for word spaces.
 */
const SPACED_LETTERS = 0.1;
/**
 * A word space of letter-spaced text spans the letter gap on either side of the space's
 * own width: a gap below this many typical letter gaps, plus a share of the font height
 * (less than any space is wide), lies between letters of one word.
 */
const LETTER_GAP = [1.5, 0.1] as const;

/**
 * Writes a run's text as it reads, from the engine's text starting at the page's
 * character `start`: codes the engine found no letters for, and ligature characters.
 */
export type Spelling = (text: string, start: number) => string;

const plainSpelling: Spelling = (text) => unligatured(text);

const LETTER = /\p{L}/u;
const RTL_SCRIPT = /[\p{Script=Hebrew}\p{Script=Arabic}\p{Script=Syriac}\p{Script=Thaana}\p{Script=Nko}]/u;

/** A run is right-to-left when its first letter is of a right-to-left script. */
function directionOf(text: string): 'ltr' | 'rtl' {
  for (const char of text) {
    // Most text starts with a Latin letter: no need to ask the patterns.
    const code = char.charCodeAt(0);
    if (code < 0x80) {
      if ((code | 0x20) >= 0x61 && (code | 0x20) <= 0x7a) return 'ltr';
      continue;
    }
    if (LETTER.test(char)) return RTL_SCRIPT.test(char) ? 'rtl' : 'ltr';
  }
  return 'ltr';
}

/** A stretch of one text object's characters on the page. */
interface GlyphRun {
  start: number;
  end: number;
  fontSize: number;
}

function glyphRuns(glyphs: PageGlyphs): GlyphRun[] {
  const { runStarts, runSizes, count } = glyphs;
  return Array.from(runStarts, (start, index) => ({
    start,
    end: runStarts[index + 1] ?? count,
    fontSize: runSizes[index]!,
  }));
}

/**
 * The run's characters that have a box, written into `into` (kept from run to run: an
 * object per glyph made placing a page's runs mostly garbage).
 */
function boxedGlyphs(glyphs: PageGlyphs, run: GlyphRun, into: number[]): number[] {
  into.length = 0;
  for (let index = run.start; index < run.end; index++)
    if ((glyphs.flags[index]! & EMPTY_GLYPH) === 0) into.push(index);
  return into;
}

/** The middle of a character's loose box, its corners summed one by one. */
const middleX = (boxes: Float64Array, index: number) => {
  const at = index * BOX_STRIDE;
  return (0 + boxes[at]! + boxes[at + 2]! + boxes[at]! + boxes[at + 2]!) / 4;
};
const middleY = (boxes: Float64Array, index: number) => {
  const at = index * BOX_STRIDE;
  return (0 + boxes[at + 3]! + boxes[at + 3]! + boxes[at + 1]! + boxes[at + 1]!) / 4;
};

/** The unit vector from the first glyph to the last, or null when they share a place. */
function progression(boxes: Float64Array, boxed: readonly number[]): Point | null {
  if (boxed.length < 2) return null;
  const [first, last] = [boxed[0]!, boxed[boxed.length - 1]!];
  const [x0, y0] = [middleX(boxes, first), middleY(boxes, first)];
  const [x1, y1] = [middleX(boxes, last), middleY(boxes, last)];
  const length = Math.hypot(x1 - x0, y1 - y0);
  if (length < 0.5) return null;
  let [ux, uy] = [(x1 - x0) / length, (y1 - y0) / length];
  if (Math.abs(uy) < AXIS_SNAP) [ux, uy] = [Math.sign(ux), 0];
  else if (Math.abs(ux) < AXIS_SNAP) [ux, uy] = [0, Math.sign(uy)];
  return [ux, uy];
}

const median = (values: number[]): number => {
  // Most runs' origins all lie on one baseline: nothing to sort.
  const first = values[0]!;
  if (values.every((value) => Object.is(value, first))) return first;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)]!;
};

/**
 * The run's placement along a baseline of direction `u`: where it starts, how far it
 * advances and how tall it is. The baseline is where most glyph outlines end (letters
 * with descenders are the few); the height is the stated font size when the boxes
 * agree with it.
 */
function place(glyphs: PageGlyphs, boxed: readonly number[], u: Point, fontSize: number | undefined) {
  const v: Point = [-u[1], u[0]];
  const [ux, uy] = u;
  const [vx, vy] = v;
  if (ux !== 0 && uy !== 0) return placeAslant(glyphs.boxes, boxed, u, v, fontSize);
  const { boxes, flags } = glyphs;
  // One loop, no spread: spreading a run's corners into Math.min copied each twice (the
  // search's main-thread time on long books), and past some 100,000 corners overflows the stack.
  let start = Infinity;
  let end = -Infinity;
  let low = Infinity;
  let high = -Infinity;
  const origins: number[] = [];
  const bottoms: number[] = [];
  // Plain numbers throughout, no pairs: this runs for every glyph of every page searched.
  for (const index of boxed) {
    const at = index * BOX_STRIDE;
    // Each corner's reach along the baseline and across it is the sum of its two sides'.
    const leftAlong = boxes[at]! * ux;
    const rightAlong = boxes[at + 2]! * ux;
    const bottomAlong = boxes[at + 1]! * uy;
    const topAlong = boxes[at + 3]! * uy;
    const leftAcross = boxes[at]! * vx;
    const rightAcross = boxes[at + 2]! * vx;
    const bottomAcross = boxes[at + 1]! * vy;
    const topAcross = boxes[at + 3]! * vy;
    start = Math.min(
      start,
      leftAlong + topAlong,
      rightAlong + topAlong,
      leftAlong + bottomAlong,
      rightAlong + bottomAlong,
    );
    end = Math.max(
      end,
      leftAlong + topAlong,
      rightAlong + topAlong,
      leftAlong + bottomAlong,
      rightAlong + bottomAlong,
    );
    low = Math.min(
      low,
      leftAcross + topAcross,
      rightAcross + topAcross,
      leftAcross + bottomAcross,
      rightAcross + bottomAcross,
    );
    high = Math.max(
      high,
      leftAcross + topAcross,
      rightAcross + topAcross,
      leftAcross + bottomAcross,
      rightAcross + bottomAcross,
    );
    const flag = flags[index]!;
    if ((flag & ORIGIN_GLYPH) !== 0) origins.push(boxes[at + 8]! * vx + boxes[at + 9]! * vy);
    if ((flag & SPACE_GLYPH) === 0 && (flag & TIGHT_GLYPH) !== 0) {
      const tightLeft = boxes[at + 4]! * vx;
      const tightRight = boxes[at + 6]! * vx;
      const tightBottom = boxes[at + 5]! * vy;
      const tightTop = boxes[at + 7]! * vy;
      bottoms.push(
        Math.min(
          tightLeft + tightTop,
          tightLeft + tightBottom,
          tightRight + tightTop,
          tightRight + tightBottom,
        ),
      );
    }
  }
  const extent = high - low;
  const fits =
    fontSize !== undefined &&
    fontSize > 0 &&
    extent >= SIZE_FIT[0] * fontSize &&
    extent <= SIZE_FIT[1] * fontSize;
  const height = fits ? fontSize : extent / LINE_BOX_RATIO;
  // The glyphs' origins lie on the baseline; else it is where most outlines end (letters
  // with descenders are the few).
  const baseline =
    origins.length > 0
      ? median(origins)
      : bottoms.length > 0
        ? median(bottoms)
        : low + DESCENT_SHARE * height;
  return placed(u, v, start, end - start, baseline, height);
}

/**
 * Text set at a slant: the engine's boxes are upright bounds of slanted glyphs, so only
 * their middles tell where the glyphs are; each glyph is taken to take an equal share of
 * the advance.
 */
function placeAslant(
  boxes: Float64Array,
  boxed: readonly number[],
  u: Point,
  v: Point,
  fontSize: number | undefined,
) {
  let [first, last, across] = [Infinity, -Infinity, 0];
  for (const index of boxed) {
    const [x, y] = [middleX(boxes, index), middleY(boxes, index)];
    const along = x * u[0] + y * u[1];
    first = Math.min(first, along);
    last = Math.max(last, along);
    across += x * v[0] + y * v[1];
  }
  const count = boxed.length;
  const height =
    fontSize !== undefined && fontSize > 0 ? fontSize : (2 * (last - first)) / Math.max(1, count - 1);
  const share = count > 1 ? (last - first) / (count - 1) : height / 2;
  const middle = across / count;
  return placed(u, v, first - share / 2, last - first + share, middle - MIDDLE_SHARE * height, height);
}

function placed(u: Point, v: Point, start: number, width: number, baseline: number, height: number) {
  const origin: Point = [u[0] * start + v[0] * baseline, u[1] * start + v[1] * baseline];
  return {
    transform: [height * u[0], height * u[1], height * v[0], height * v[1], origin[0], origin[1]],
    width,
    height,
  };
}

/** The engine's runs and their strings as text items (see `readPageText`). */
export function textItems(
  glyphs: PageGlyphs,
  texts: readonly string[],
  spelling: Spelling = plainSpelling,
): PageTextItem[] {
  const items: PageTextItem[] = [];
  // A run of a single glyph shows no direction of its own: it follows the run before it.
  let lastDirection: Point = [1, 0];
  const boxed: number[] = [];
  glyphRuns(glyphs).forEach((run, index) => {
    const text = texts[index] ?? '';
    boxedGlyphs(glyphs, run, boxed);
    const previous = items[items.length - 1];
    if (boxed.length === 0) {
      // Characters the engine inserted between runs: a line end or a word space.
      if (!previous) return;
      if (/[\r\n]/u.test(text)) previous.hasEOL = true;
      else if (/\s/u.test(text) && !previous.hasEOL && !/\s$/u.test(previous.str))
        items.push({ ...previous, str: ' ', hasEOL: false, width: 0, transform: spaceAfter(previous) });
      return;
    }
    if (text === '') return;
    const dir = directionOf(text);
    const step =
      progression(glyphs.boxes, boxed) ??
      (dir === 'rtl' ? [-lastDirection[0], -lastDirection[1]] : lastDirection);
    // Right-to-left text advances against its baseline: the item reads left to right as
    // shown, its string stays in reading order.
    const u: Point = dir === 'rtl' ? [-step[0], -step[1]] : step;
    lastDirection = u;
    const placed = place(glyphs, boxed, u, run.fontSize);
    const gaps = dir === 'ltr' ? letterGapSpaces(glyphs, run, boxed, text, u, placed.height) : [];
    // Each stretch between two dropped spaces is written from where it starts on the page.
    const str =
      gaps.length === 0
        ? spelling(text, run.start)
        : [-1, ...gaps]
            .map((gap, at) => spelling(text.slice(gap + 1, gaps[at] ?? text.length), run.start + gap + 1))
            .join('');
    items.push({ str, hasEOL: false, dir, ...placed });
  });
  fillSpaceWidths(items);
  return items;
}

/**
 * Where a glyph's box starts (`end` 0) or ends (`end` 1) along a line of direction `u`:
 * along a line the box's nearest and farthest corners take each axis's nearer and farther side.
 */
function reachAlong(boxes: Float64Array, index: number, u: Point, end: 0 | 1): number {
  const at = index * BOX_STRIDE;
  const left = boxes[at]! * u[0];
  const right = boxes[at + 2]! * u[0];
  const bottom = boxes[at + 1]! * u[1];
  const top = boxes[at + 3]! * u[1];
  return end === 0
    ? Math.min(left, right) + Math.min(bottom, top)
    : Math.max(left, right) + Math.max(bottom, top);
}

/**
 * Where in the run's text the engine put a word space between letters of a
 * letter-spaced word: a space it inserted (one it found no glyph for) that stands in one
 * of the run's usual letter gaps, so that without them "E D W A R D" reads "EDWARD" and
 * the wider gap between two such words keeps its space. Runs of ordinary text, whose
 * letters mostly touch, have none. `boxed` are the run's glyphs that have a box.
 */
function letterGapSpaces(
  glyphs: PageGlyphs,
  run: GlyphRun,
  boxed: readonly number[],
  text: string,
  u: Point,
  size: number,
): number[] {
  if (text.length !== run.end - run.start || boxed.length < 4) return [];
  const { boxes } = glyphs;
  const gaps: number[] = [];
  for (let at = 1; at < boxed.length; at++)
    gaps.push(reachAlong(boxes, boxed[at]!, u, 0) - reachAlong(boxes, boxed[at - 1]!, u, 1));
  const typical = median(gaps);
  if (typical < SPACED_LETTERS * size) return [];
  const letterGap = LETTER_GAP[0] * typical + LETTER_GAP[1] * size;
  const dropped: number[] = [];
  // The end of the last boxed glyph before the character, and the first boxed one after it.
  let before: number | null = null;
  let next = 0;
  for (let offset = 0; offset < text.length; offset++) {
    const glyph = run.start + offset;
    while (next < boxed.length && boxed[next]! < glyph) next++;
    if (boxed[next] === glyph) {
      before = reachAlong(boxes, glyph, u, 1);
      continue;
    }
    const after = boxed[next];
    if (before === null || after === undefined || !/^[^\S\r\n]$/u.test(text[offset]!)) continue;
    if (reachAlong(boxes, after, u, 0) - before < letterGap) dropped.push(offset);
  }
  return dropped;
}

/** Where a word space after an item starts: the end of the item's advance. */
function spaceAfter(item: PageTextItem): number[] {
  const [a = 1, b = 0, c = 0, d = 0, e = 0, f = 0] = item.transform;
  const along = Math.hypot(a, b) || 1;
  return [a, b, c, d, e + (a / along) * item.width, f + (b / along) * item.width];
}

/** An inserted word space spans the gap up to the next run on its baseline. */
function fillSpaceWidths(items: PageTextItem[]): void {
  items.forEach((item, index) => {
    const next = items[index + 1];
    if (item.str !== ' ' || item.width !== 0 || !next) return;
    const [a = 1, b = 0, , , e = 0, f = 0] = item.transform;
    const along = Math.hypot(a, b) || 1;
    const [ux, uy] = [a / along, b / along];
    const [nx, ny] = [next.transform[4] ?? 0, next.transform[5] ?? 0];
    const gap = (nx - e) * ux + (ny - f) * uy;
    const offLine = Math.abs((nx - e) * -uy + (ny - f) * ux);
    if (gap > 0 && offLine < item.height / 2) item.width = gap;
  });
}

/**
 * Reads a page's text runs through the engine in one call: one pass over its glyphs
 * (their boxes, origins and text objects) and the strings each text object shows.
 */
export async function readPageText(
  engine: ViewerEngine,
  doc: PdfDocumentObject,
  page: PdfPageObject,
  fonts?: FontEncodings,
): Promise<PageTextItem[]> {
  const [read] = await engine.readPageTexts(doc, [page.index]);
  return read ? pageTextItems(read, fonts) : [];
}

/** A page's text runs from what the engine read of it (see `readPageText`). */
export function pageTextItems(
  { pageIndex, glyphs, texts }: PageTextRead,
  fonts?: FontEncodings,
): PageTextItem[] {
  const runs = glyphRuns(glyphs);
  if (runs.length === 0) return [];
  // Letters beyond the first plane are rare: most pages need no run looked at for them.
  const read = glyphs.codes.some(isWide)
    ? texts.map((text, index) => withWideLetters(text, glyphs.codes, runs[index]!))
    : texts;
  if (read.every((text) => text.trim() === '')) return [];
  const spelling = read.some(hasBareCode) ? spellingOf(glyphs, pageIndex, fonts) : plainSpelling;
  return textItems(glyphs, read, spelling);
}

/** Whether a code point lies beyond Unicode's first plane (and within Unicode). */
const isWide = (code: number) => code > 0xffff && code <= 0x10ffff;

/**
 * The run's text with the letters beyond Unicode's first plane that the engine's text
 * left out put back where they stand. The text is the run's characters in order less
 * those letters and the few marks the engine keeps out of any text (control codes,
 * soft hyphens): each character is either the text's next one or one it left out.
 */
function withWideLetters(text: string, codes: Uint32Array, run: GlyphRun): string {
  const runCodes = codes.subarray(run.start, run.end);
  if (!runCodes.some(isWide)) return text;
  let read = '';
  let at = 0;
  for (const code of runCodes) {
    if (isWide(code)) read += String.fromCodePoint(code);
    else if (text.charCodeAt(at) === code) read += text[at++];
  }
  return read + text.slice(at);
}

/**
 * How the page's text is written out: where the engine gave back codes it found no
 * letters for, each is looked up by its font's encoding in the file.
 */
function spellingOf(glyphs: PageGlyphs, pageIndex: number, fonts: FontEncodings | undefined): Spelling {
  const { runStarts, runFonts, count } = glyphs;
  const fontAt = (index: number): string => {
    if (index < 0 || index >= count) return '';
    let [low, high] = [0, runStarts.length];
    while (low < high) {
      const middle = (low + high) >>> 1;
      if (runStarts[middle]! <= index) low = middle + 1;
      else high = middle;
    }
    return low > 0 ? (glyphs.fonts[runFonts[low - 1]!] ?? '') : '';
  };
  return (str, start) => {
    let read = '';
    // Counted by code point, the text never runs past its run's characters: a letter
    // beyond Unicode's first plane is one character written in two units.
    let character = start;
    for (let offset = 0; offset < str.length; offset++, character++) {
      const char = str[offset]!;
      if (!isBareCode(str, offset)) {
        const point = str.codePointAt(offset)!;
        read += String.fromCodePoint(point);
        if (isWide(point)) offset++;
        continue;
      }
      const font = fontAt(character);
      const code = char.charCodeAt(0);
      read += lettersOfCode(code, font, fonts?.glyphNames(pageIndex, font).get(code)) ?? char;
    }
    return unligatured(read);
  };
}
