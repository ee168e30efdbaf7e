import { textObjectFontSize } from '../model/engineReads';
import type { EditorDocument } from '../model/editorDocument';
import type { LineSlot, TextRun } from '../model/types';
import type { InkAnalysis } from './ink';
import type { BlockStyle } from './style';

/** One recognised word as the scan's invisible layer has it. */
export interface ScanWord {
  text: string;
  charStart: number;
  x: number;
  right: number;
  object: number;
  container: number;
  fontSize: number;
}

export interface ScanLine {
  text: string;
  baseline: number;
  height: number;
  words: ScanWord[];
}

/** Changes made to the whole run through the other commands: a move, a colour, a size, a face. */
export interface ScanOverride {
  dx: number;
  dy: number;
  family: string | null;
  fontSize: number | null;
  fill: { r: number; g: number; b: number; a: number } | null;
  /** Glyph outlines of the drawn words; absent on records made before outlines could be set. */
  outline?: { colour: { r: number; g: number; b: number; a: number }; width: number } | null;
}

/** A word's pixels cut from the scan, RGBA rows top to bottom, at `scale` pixels per point. */
export interface PixelPatch {
  pixels: Uint8ClampedArray;
  width: number;
  height: number;
  scale: number;
}

/**
 * The state of an edited scanned run. Plain data, so a run's snapshot for undo
 * carries it whole. The lines are always the words as recognised: every redraw
 * aligns the new text against them.
 */
export interface ScanRecord {
  lines: ScanLine[];
  text: string;
  /** Objects the last redraw put on the page. */
  created: number[];
  /** Indexes (line:word) of recognised words whose invisible objects were taken off the page. */
  lifted: string[];
  override: ScanOverride;
  style: BlockStyle | null;
  /** Styles per class of type by the size its ink implies, the block's first; absent until the block's is made. */
  classes?: { size: number; style: BlockStyle }[];
  /** Whether the block's longest line is set in a monospaced face; absent until measured. */
  monospaced?: boolean;
  /** Ink per word (line:word), null where the pixels gave none. */
  inks: Record<string, InkAnalysis | null>;
  patches: Record<string, PixelPatch | null>;
}

export const wordKey = (line: number, word: number) => `${line}:${word}`;

interface Piece {
  object: number;
  text: string;
  x: number;
  right: number;
  start: number;
}

function pieces(
  ptrs: number[],
  texts: string[],
  bounds: { x: number; right: number }[],
  starts: number[],
): Piece[] {
  return ptrs.map((object, i) => ({
    object,
    text: texts[i] ?? '',
    x: bounds[i]?.x ?? 0,
    right: bounds[i]?.right ?? 0,
    start: starts[i] ?? 0,
  }));
}

function lineFrom(
  document: EditorDocument,
  text: string,
  baseline: number,
  height: number,
  container: number,
  found: Piece[],
): ScanLine | null {
  if (found.length === 0 || found.some((piece) => !piece.object)) return null;
  const words = found
    .filter((piece) => piece.text.trim() !== '')
    .map((piece) => ({
      text: piece.text.trim(),
      charStart: piece.start + (piece.text.length - piece.text.trimStart().length),
      x: piece.x,
      right: piece.right,
      object: piece.object,
      container,
      fontSize: textObjectFontSize(document.memory, piece.object),
    }));
  return { text, baseline, height, words };
}

/**
 * Reads a scanned run's words from its pieces; null when its lines and slots do not
 * agree or a line has no objects to stand for its words.
 */
export function makeScanRecord(document: EditorDocument, run: TextRun): ScanRecord | null {
  const slots: LineSlot[] = run.paragraphLineSlots;
  const lineTexts = run.text.split('\n');
  const firstBaseline = slots[0]?.baselineY ?? run.matrix.f;
  const height = Math.max(2, run.bounds.y + run.bounds.height - firstBaseline);
  let lines: (ScanLine | null)[];
  if (slots.length > 0) {
    if (slots.length !== lineTexts.length) return null;
    lines = slots.map((slot, i) =>
      slot.mergedFromPtrs.length !== slot.mergedFromTexts.length
        ? null
        : lineFrom(
            document,
            lineTexts[i] ?? '',
            slot.baselineY,
            height,
            slot.containerPtr,
            pieces(
              slot.mergedFromPtrs,
              slot.mergedFromTexts,
              slot.mergedFromBounds,
              slot.mergedFromCharStarts,
            ),
          ),
    );
  } else {
    if (lineTexts.length !== 1) return null;
    const found =
      run.mergedFromPtrs.length > 0
        ? pieces(run.mergedFromPtrs, run.mergedFromTexts, run.mergedFromBounds, run.mergedFromCharStarts)
        : [
            {
              object: run.pdfiumObjPtr,
              text: run.text,
              x: run.bounds.x,
              right: run.bounds.x + run.bounds.width,
              start: 0,
            },
          ];
    lines = [lineFrom(document, run.text, run.matrix.f, height, run.containerPtr, found)];
  }
  if (lines.some((line) => line === null)) return null;
  return {
    lines: lines as ScanLine[],
    text: run.text,
    created: [],
    lifted: [],
    override: { dx: 0, dy: 0, family: null, fontSize: null, fill: null, outline: null },
    style: null,
    inks: {},
    patches: {},
  };
}

export function isScanRecord(value: unknown): value is ScanRecord {
  return typeof value === 'object' && value !== null && Array.isArray((value as ScanRecord).lines);
}
