import type { EditorDocument } from '../model/editorDocument';
import { median } from '../model/geometry';
import type { PageModel } from '../model/pageModel';
import { chooseFace } from './candidates';
import { analyseInk, type InkAnalysis } from './ink';
import { wordKey, type ScanLine, type ScanRecord, type ScanWord } from './record';
import { analysable, renderRegion } from './region';
import {
  blockStyle,
  defaultStyle,
  guessedMatch,
  guessFace,
  impliedSize,
  isMonospaced,
  type AnalysedWord,
  type BlockStyle,
  ANALYSIS_SCALE,
} from './style';

/** Words whose ink the face guess and the sizes are read from. */
const ANALYSED = 16;
/** Words drawn in every candidate face: the longest ones show the face best. */
const SAMPLES = 2;
/** Type this much taller or shorter than a style's is another class of type. */
const CLASS_SPREAD = 0.25;

/**
 * How tall a word's type stands: the line's height, scaled for a word recognised in a
 * larger size than the line's others (the line's height is its first words').
 */
function wordHeight(line: ScanLine, word: ScanWord): number {
  const usual = median(line.words.map((other) => other.fontSize));
  return usual > 0 && word.fontSize > usual ? (line.height * word.fontSize) / usual : line.height;
}

/** The box a word's ink is looked for in: between its neighbours, from just below the baseline to the line's top. */
function wordBox(line: ScanLine, index: number) {
  const word = line.words[index] as ScanWord;
  const height = wordHeight(line, word);
  const before = line.words[index - 1];
  const after = line.words[index + 1];
  const x0 = before ? Math.max((before.right + word.x) / 2, word.x - height) : word.x - 0.3 * height;
  const x1 = after ? Math.min((word.right + after.x) / 2, word.right + height) : word.right + 0.3 * height;
  // Recognised line heights often stop short of ascenders and descenders; the box reaches past both.
  const y0 = line.baseline - 0.45 * height;
  return { x: x0, y: y0, width: x1 - x0, height: 1.75 * height };
}

/** A word's ink as the scan shows it, read once per record. */
export function inkOf(
  document: EditorDocument,
  page: PageModel,
  record: ScanRecord,
  li: number,
  wi: number,
): InkAnalysis | null {
  const key = wordKey(li, wi);
  if (key in record.inks) return record.inks[key] ?? null;
  const line = record.lines[li] as ScanLine;
  const box = wordBox(line, wi);
  const margin = Math.max(1.5 * wordHeight(line, line.words[wi] as ScanWord), 6);
  const region = analysable(page)
    ? renderRegion(
        document,
        page,
        {
          x: box.x - margin,
          y: box.y - margin,
          width: box.width + 2 * margin,
          height: box.height + 2 * margin,
        },
        ANALYSIS_SCALE,
      )
    : null;
  const ink = region ? analyseInk(region, box) : null;
  record.inks[key] = ink;
  return ink;
}

function monospacedLine(document: EditorDocument, page: PageModel, line: ScanLine): boolean {
  const first = line.words[0];
  const last = line.words[line.words.length - 1];
  if (!first || !last || !analysable(page)) return false;
  const rect = {
    x: first.x - 1,
    y: line.baseline - 0.3 * line.height,
    width: last.right - first.x + 2,
    height: 1.3 * line.height,
  };
  const region = renderRegion(
    document,
    page,
    { ...rect, x: rect.x - 6, y: rect.y - 6, width: rect.width + 12, height: rect.height + 12 },
    ANALYSIS_SCALE,
  );
  const ink = region ? analyseInk(region, rect) : null;
  return !!ink && isMonospaced(ink.centres, line.text);
}

interface Found extends AnalysedWord {
  line: number;
}

/** Analysed words, the given line's first, then the others in order, up to `limit`, that `keep` accepts. */
function analysedWords(
  document: EditorDocument,
  page: PageModel,
  record: ScanRecord,
  firstLine: number,
  keep: (word: AnalysedWord) => boolean,
): Found[] {
  const order = [firstLine, ...record.lines.map((_, li) => li).filter((li) => li !== firstLine)];
  const found: Found[] = [];
  for (const li of order)
    for (const [wi, word] of (record.lines[li]?.words ?? []).entries()) {
      if (found.length >= ANALYSED) return found;
      const ink = inkOf(document, page, record, li, wi);
      if (ink && keep({ text: word.text, ink })) found.push({ text: word.text, ink, line: li });
    }
  return found;
}

const byLine = (words: readonly Found[]) =>
  [...new Set(words.map((word) => word.line))].map((li) => words.filter((word) => word.line === li));

/** The longest words of the given line that the faces can draw. */
function samplesOf(words: readonly Found[], line: number): AnalysedWord[] {
  return words
    .filter(
      (word) => word.line === line && [...word.text].length >= 2 && /^[\u0020-\u00ff]*$/u.test(word.text),
    )
    .sort((p, q) => q.text.length - p.text.length)
    .slice(0, SAMPLES);
}

/** A style matched to the words' pixels: the candidate faces drawn over the samples, else the width guess. */
function matchedStyle(
  document: EditorDocument,
  page: PageModel,
  record: ScanRecord,
  words: readonly Found[],
  sampleLine: number,
): BlockStyle {
  const monospaced = record.monospaced ?? false;
  const courierNearby = monospaced || guessFace(words) === 'Courier';
  const match =
    chooseFace(document, page, samplesOf(words, sampleLine), { monospaced, courierNearby }) ??
    guessedMatch(words, monospaced);
  return blockStyle(byLine(words), match, record.lines[sampleLine]?.height ?? 2);
}

const within = (size: number, reference: number) => Math.abs(size / reference - 1) <= CLASS_SPREAD;

/** Words of two letters or digits or more: a dash or a bracket says nothing of the type's size. */
const measurable = (word: { text: string }) => (word.text.match(/[\p{L}\p{N}]/gu) ?? []).length >= 2;

/**
 * The block's style, from its longest line and the words of other lines printed in
 * the same size; made once per record.
 */
export function blockStyleOf(document: EditorDocument, page: PageModel, record: ScanRecord): BlockStyle {
  if (record.style) return record.style;
  const longest = record.lines.reduce(
    (best, line, li) => (line.text.length > (record.lines[best]?.text.length ?? 0) ? li : best),
    0,
  );
  const height = record.lines[longest]?.height ?? 2;
  record.monospaced = monospacedLine(document, page, record.lines[longest] as ScanLine);
  const onLongest = analysedWords(document, page, record, longest, measurable).filter(
    (word) => word.line === longest,
  );
  if (onLongest.length === 0) {
    record.style = defaultStyle(height);
    return record.style;
  }
  const family = guessedMatch(onLongest, record.monospaced).family;
  const reference = median(onLongest.map((word) => impliedSize(family, word)));
  const words = analysedWords(
    document,
    page,
    record,
    longest,
    (word) => measurable(word) && within(impliedSize(family, word), reference),
  );
  record.style = matchedStyle(document, page, record, words, longest);
  record.classes = [{ size: reference, style: record.style }];
  return record.style;
}

/**
 * The style a word typed at a recognised word's place is drawn in: the block's,
 * unless that word's type is a class of its own (a heading in a paragraph, say), when
 * the style is matched to the words of that class.
 */
export function styleAt(
  document: EditorDocument,
  page: PageModel,
  record: ScanRecord,
  li: number,
  wi: number,
): BlockStyle {
  const block = blockStyleOf(document, page, record);
  const word = record.lines[li]?.words[wi];
  const ink = word ? inkOf(document, page, record, li, wi) : null;
  if (!word || !ink || !measurable(word)) return block;
  const size = impliedSize(block.family, { text: word.text, ink });
  const classes = record.classes ?? [];
  const known = classes.find((found) => within(size, found.size));
  if (known) return known.style;
  if (classes.length === 0) return block;
  const words = analysedWords(
    document,
    page,
    record,
    li,
    (other) => measurable(other) && within(impliedSize(block.family, other), size),
  );
  const style = matchedStyle(document, page, record, words, li);
  record.classes = [...classes, { size, style }];
  return style;
}

/**
 * The ink of the recognised word whose type stands for a place on a line: that word's
 * own, unless it is a dash or the like, when the nearest word of letters on its line.
 */
export function typeInkNear(
  document: EditorDocument,
  page: PageModel,
  record: ScanRecord,
  li: number,
  wi: number,
): InkAnalysis | null {
  const words = record.lines[li]?.words ?? [];
  const nearest = words
    .map((word, index) => ({ word, index }))
    .filter(({ word }) => measurable(word))
    .sort((p, q) => Math.abs(p.index - wi) - Math.abs(q.index - wi));
  for (const { index } of nearest) {
    const ink = inkOf(document, page, record, li, index);
    if (ink) return ink;
  }
  return null;
}
