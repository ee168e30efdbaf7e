import { median } from '../model/geometry';
import type { Colour } from '../model/types';
import { FACES, faceWidth, reachOf, SCAN_FACES, type ScanFace } from './faces';
import type { InkAnalysis } from './ink';

/** How typed words are drawn so they pass for the scan's own type. */
export interface BlockStyle {
  family: ScanFace;
  fontSize: number;
  /** Horizontal stretch about each word's left edge. */
  stretch: number;
  colour: Colour;
}

export interface AnalysedWord {
  text: string;
  ink: InkAnalysis;
}

const BLACK: Colour = { r: 0, g: 0, b: 0, a: 255 };

/** The style with nothing measured: Helvetica as tall as the line, unstretched, black. */
export function defaultStyle(lineHeight: number): BlockStyle {
  return { family: 'Helvetica', fontSize: lineHeight / 0.718, stretch: 1, colour: { ...BLACK } };
}

function spread(ratios: readonly number[]): number {
  const middle = median(ratios);
  if (middle <= 0) return Number.POSITIVE_INFINITY;
  return median(ratios.map((ratio) => Math.abs(ratio - middle) / middle));
}

/**
 * The face whose letter widths vary across the words the way the scan's do: the
 * ink width of each word over its width in the face should be one steady ratio.
 */
export function guessFace(words: readonly AnalysedWord[]): ScanFace | null {
  const usable = words.filter((word) => [...word.text].length >= 2).slice(0, 16);
  if (usable.length < 3) return null;
  const spreads = Object.fromEntries(
    SCAN_FACES.map((face) => [
      face,
      spread(usable.map((word) => (word.ink.body.right - word.ink.body.x) / faceWidth(face, word.text, 100))),
    ]),
  ) as Record<ScanFace, number>;
  const others = Math.min(spreads.Helvetica, spreads['Times-Roman']);
  if (usable.length >= 4 && spreads.Courier < 0.7 * others) return 'Courier';
  if (usable.length >= 5 && spreads['Times-Roman'] < 0.7 * spreads.Helvetica) return 'Times-Roman';
  return 'Helvetica';
}

/**
 * A line printed in a monospaced face puts its glyph centres on multiples of one
 * pitch, spaces included.
 */
export function isMonospaced(centres: readonly number[], text: string): boolean {
  const letters = [...text].filter((c) => /\S/u.test(c)).length;
  if (centres.length < 8 || /^[\d\s.,:;-]*$/.test(text) || centres.length > 1.5 * letters) return false;
  const steps = centres.slice(1).map((centre, i) => centre - (centres[i] as number));
  const pitch = median(steps.filter((step) => step > 0));
  if (!(pitch > 0)) return false;
  const first = centres[0] as number;
  const onPitch = centres.filter((centre) => {
    const units = (centre - first) / pitch;
    return Math.abs(units - Math.round(units)) <= 0.15;
  }).length;
  return onPitch >= 0.85 * centres.length;
}

/** The size each word's ink implies in a face: from the x-height line when found, else from its tallest letters. */
function impliedSize(face: ScanFace, word: AnalysedWord): number {
  const { ink } = word;
  if (ink.xHeightLine !== null) return (ink.xHeightLine - ink.baseline) / (FACES[face].xHeight / 1000);
  const top = ink.rect.y + ink.rect.height;
  return (top - ink.baseline) / reachOf(face, word.text);
}

/** The block's style from its analysed words; the default when nothing was measured. */
export function blockStyle(
  words: readonly AnalysedWord[],
  monospaced: boolean,
  lineHeight: number,
): BlockStyle {
  if (words.length === 0) return defaultStyle(lineHeight);
  const family = monospaced ? 'Courier' : (guessFace(words) ?? 'Helvetica');
  const sizes = words.map((word) => impliedSize(family, word)).filter((size) => size > 2);
  if (sizes.length === 0) return defaultStyle(lineHeight);
  const fontSize = median(sizes);
  const stretches = words
    .filter((word) => [...word.text].length >= 2)
    .map((word) => (word.ink.body.right - word.ink.body.x) / faceWidth(family, word.text, fontSize));
  const stretch = stretches.length ? Math.min(1.35, Math.max(0.7, median(stretches))) : 1;
  const fills = words.map((word) => word.ink.fill);
  const channel = (key: 'r' | 'g' | 'b') => Math.round(median(fills.map((fill) => fill[key])));
  return { family, fontSize, stretch, colour: { r: channel('r'), g: channel('g'), b: channel('b'), a: 255 } };
}
