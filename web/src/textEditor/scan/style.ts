import { median } from '../model/geometry';
import type { Colour } from '../model/types';
import { clampStretch, FACES, faceWidth, reachOf, SCAN_FACES, type ScanFace } from './faces';
import type { InkAnalysis } from './ink';

/**
 * Pixels per point at which a scan is rendered to read its ink and to match faces; a style's
 * softness is a blur radius at this scale, so every reader and drawer of it must agree.
 */
export const ANALYSIS_SCALE = 4;

/** How typed words are drawn so they pass for the scan's own type. */
export interface BlockStyle {
  family: ScanFace;
  /** Drawn in the face's bold weight. */
  bold: boolean;
  fontSize: number;
  /** Horizontal stretch about each word's left edge. */
  stretch: number;
  colour: Colour;
  /** Stroke width drawn around the glyphs to thicken them to the scan's, in points; 0 for none. */
  weight: number;
  /** Blur radius in pixels at 4 pixels per point of the scan's edges; 0 when they are crisp. */
  softness: number;
}

export interface AnalysedWord {
  text: string;
  ink: InkAnalysis;
}

/** The face, weight and size factor the scan's pixels were matched with. */
export interface MatchedFace {
  family: ScanFace;
  bold: boolean;
  k: number;
  /** Stroke per unit of size. */
  weight: number;
  softness: number;
}

const BLACK: Colour = { r: 0, g: 0, b: 0, a: 255 };

/** The style with nothing measured: Helvetica as tall as the line, unstretched, black. */
export function defaultStyle(lineHeight: number): BlockStyle {
  return {
    family: 'Helvetica',
    bold: false,
    fontSize: lineHeight / 0.718,
    stretch: 1,
    colour: { ...BLACK },
    weight: 0,
    softness: 0,
  };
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

/** The size a word's ink implies in a face: from the x-height line when found, else from its tallest letters. */
export function impliedSize(face: ScanFace, word: AnalysedWord): number {
  const { ink } = word;
  if (ink.xHeightLine !== null) return (ink.xHeightLine - ink.baseline) / (FACES[face].xHeight / 1000);
  const top = ink.rect.y + ink.rect.height;
  return (top - ink.baseline) / reachOf(face, word.text);
}

/** The face a block is drawn in when its pixels could not be matched: the width guess, or Courier for a monospaced line. */
export function guessedMatch(words: readonly AnalysedWord[], monospaced: boolean): MatchedFace {
  const family = monospaced ? 'Courier' : (guessFace(words) ?? 'Helvetica');
  return { family, bold: false, k: 1, weight: 0, softness: 0 };
}

/**
 * The block's style from its analysed words, line by line, in the matched face: the
 * size is the median of the lines' implied sizes times the matched factor. The
 * default when nothing was measured.
 */
export function blockStyle(
  lines: readonly (readonly AnalysedWord[])[],
  match: MatchedFace,
  lineHeight: number,
): BlockStyle {
  const { family, bold } = match;
  const lineSizes = lines
    .map((words) => words.map((word) => impliedSize(family, word)).filter((size) => size > 2))
    .filter((sizes) => sizes.length > 0)
    .map((sizes) => median(sizes));
  if (lineSizes.length === 0) return defaultStyle(lineHeight);
  const fontSize = median(lineSizes) * match.k;
  const words = lines.flat();
  const stretches = words
    .filter((word) => [...word.text].length >= 2)
    .map((word) => (word.ink.body.right - word.ink.body.x) / faceWidth(family, word.text, fontSize, bold));
  const stretch = stretches.length ? clampStretch(median(stretches)) : 1;
  // Blurred type comes out lighter than its strokes' cores: soft type is drawn in the core's colour.
  const fills = words.map((word) => (match.softness > 0 ? word.ink.core : word.ink.fill));
  const channel = (key: 'r' | 'g' | 'b') => Math.round(median(fills.map((fill) => fill[key])));
  return {
    family,
    bold,
    fontSize,
    stretch,
    colour: { r: channel('r'), g: channel('g'), b: channel('b'), a: 255 },
    weight: match.weight * fontSize,
    softness: match.softness,
  };
}
