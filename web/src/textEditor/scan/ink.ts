import type { Colour } from '../model/types';
import { luma, type PageRect, type Region } from './region';

/** What the pixels of a word's box say about its printed ink, in page space. */
export interface InkAnalysis {
  /** Mean of the darkest 40 % of ink pixels. */
  fill: Colour;
  /** Mean of the darkest 8 %. */
  core: Colour;
  /** Mean of the pixels with no ink in themselves or their four neighbours. */
  background: Colour;
  /** Extent of the ink, ascenders and descenders included. */
  rect: PageRect;
  /** Left and right of the glyph bodies, the baseline and the x-height line (null when not found). */
  body: { x: number; right: number };
  baseline: number;
  xHeightLine: number | null;
  /** Ink pixels per pixel of the ink rect. */
  density: number;
  /** Midpoints of runs of inked columns, left to right. */
  centres: number[];
}

interface Box {
  x0: number;
  y0: number;
  x1: number;
  y1: number;
}

function percentile(values: number[], fraction: number): number {
  if (values.length === 0) return 255;
  const sorted = [...values].sort((p, q) => p - q);
  return sorted[Math.min(sorted.length - 1, Math.floor(fraction * sorted.length))] as number;
}

function meanColour(pixels: Uint8ClampedArray, ats: readonly number[]): Colour {
  if (ats.length === 0) return { r: 255, g: 255, b: 255, a: 255 };
  let r = 0;
  let g = 0;
  let b = 0;
  for (const at of ats) {
    r += pixels[at] ?? 0;
    g += pixels[at + 1] ?? 0;
    b += pixels[at + 2] ?? 0;
  }
  const n = ats.length;
  return { r: Math.round(r / n), g: Math.round(g / n), b: Math.round(b / n), a: 255 };
}

/**
 * Analyses the ink inside a page rectangle of a rendered region. Null when the box
 * holds no ink: the caller then falls back to the block's style.
 */
export function analyseInk(region: Region, rect: PageRect): InkAnalysis | null {
  const { pixels, width, height, scale } = region;
  const box: Box = {
    x0: Math.max(0, Math.floor((rect.x - region.left) * scale)),
    x1: Math.min(width, Math.ceil((rect.x + rect.width - region.left) * scale)),
    y0: Math.max(0, Math.floor((region.top - (rect.y + rect.height)) * scale)),
    y1: Math.min(height, Math.ceil((region.top - rect.y) * scale)),
  };
  const boxWidth = box.x1 - box.x0;
  const boxHeight = box.y1 - box.y0;
  if (boxWidth < 2 || boxHeight < 2) return null;
  const level = new Float32Array(boxWidth * boxHeight);
  const samples: number[] = [];
  for (let y = 0; y < boxHeight; y += 1)
    for (let x = 0; x < boxWidth; x += 1) {
      const value = luma(pixels, ((box.y0 + y) * width + box.x0 + x) * 4);
      level[y * boxWidth + x] = value;
      if ((x + y) % 2 === 0) samples.push(value);
    }
  const paper = percentile(samples, 0.75);
  const strongBelow = paper - 60;
  const weakBelow = paper - 30;
  const strong = (x: number, y: number) => (level[y * boxWidth + x] as number) < strongBelow;
  const weak = (x: number, y: number) => (level[y * boxWidth + x] as number) < weakBelow;

  // Rules drawn through or beside the word are not its ink.
  const ruleRow = new Uint8Array(boxHeight);
  for (let y = 0; y < boxHeight; y += 1) {
    let run = 0;
    let longest = 0;
    for (let x = 0; x < boxWidth; x += 1) {
      run = strong(x, y) ? run + 1 : 0;
      longest = Math.max(longest, run);
    }
    if (boxWidth > 12 && longest > 0.85 * boxWidth) ruleRow[y] = 1;
  }
  const ruleColumn = new Uint8Array(boxWidth);
  if (boxHeight > 4)
    for (let x = 0; x < boxWidth; x += 1) {
      let inked = 0;
      for (let y = 0; y < boxHeight; y += 1) if (weak(x, y)) inked += 1;
      if (inked >= 0.9 * boxHeight) ruleColumn[x] = 1;
    }
  const isInk = (x: number, y: number) => !ruleRow[y] && !ruleColumn[x] && strong(x, y);
  const isWeakInk = (x: number, y: number) => !ruleRow[y] && !ruleColumn[x] && weak(x, y);

  const rows = new Float32Array(boxHeight);
  for (let y = 0; y < boxHeight; y += 1) {
    let inked = 0;
    for (let x = 0; x < boxWidth; x += 1) if (isInk(x, y)) inked += 1;
    rows[y] = inked / boxWidth;
  }
  let seed = -1;
  for (let y = 0; y < boxHeight; y += 1)
    if ((rows[y] as number) > 0 && (seed < 0 || rows[y]! > rows[seed]!)) seed = y;
  if (seed < 0) return null;
  const gap = Math.max(1, Math.round(0.8 * scale));
  const grow = (from: number, step: number, limit: number) => {
    let edge = from;
    let missing = 0;
    for (let y = from + step; y >= 0 && y < boxHeight && Math.abs(y - from) <= limit; y += step) {
      if ((rows[y] as number) > 0) {
        edge = y;
        missing = 0;
      } else if (++missing > gap) break;
    }
    return edge;
  };
  let top = grow(seed, -1, Math.round(0.6 * boxHeight));
  let bottom = grow(seed, 1, Math.round(0.7 * boxHeight));
  const rowHasWeak = (y: number) => {
    for (let x = 0; x < boxWidth; x += 1) if (isWeakInk(x, y)) return true;
    return false;
  };
  while (top > 0 && rowHasWeak(top - 1)) top -= 1;
  while (bottom < boxHeight - 1 && rowHasWeak(bottom + 1)) bottom += 1;

  // The baseline: the row below which ink thins out most, in the lower 60 % of the extent.
  const extent = bottom - top + 1;
  let baselineRow = bottom;
  let bestDrop = -1;
  for (let y = Math.floor(top + 0.4 * extent); y <= bottom; y += 1) {
    const drop = (rows[y] as number) - (y + 1 < boxHeight ? (rows[y + 1] as number) : 0);
    if (drop > bestDrop) {
      bestDrop = drop;
      baselineRow = y;
    }
  }
  let xHeightRow: number | null = null;
  let bestRise = -1;
  for (let y = top + 1; y < baselineRow; y += 1) {
    const rise = (rows[y] as number) - (rows[y - 1] as number);
    if (rise > bestRise) {
      bestRise = rise;
      xHeightRow = y;
    }
  }
  if (xHeightRow !== null) {
    const bodyHeight = baselineRow + 1 - top;
    const fromBase = baselineRow + 1 - xHeightRow;
    const ratio = (rows[xHeightRow] as number) / Math.max(1e-6, rows[xHeightRow - 1] as number);
    const plausible = fromBase >= 0.5 * bodyHeight && fromBase <= 0.75 * bodyHeight;
    if (!plausible || ratio < 2 || ratio > 15) xHeightRow = null;
  }

  const columnInked = (x: number) => {
    for (let y = top; y <= bottom; y += 1) if (isInk(x, y)) return true;
    return false;
  };
  let left = -1;
  let right = -1;
  const centres: number[] = [];
  let runStart = -1;
  for (let x = 0; x <= boxWidth; x += 1) {
    const inked = x < boxWidth && columnInked(x);
    if (inked) {
      if (left < 0) left = x;
      right = x;
      if (runStart < 0) runStart = x;
    } else if (runStart >= 0) {
      centres.push((runStart + x - 1) / 2);
      runStart = -1;
    }
  }
  if (left < 0) return null;
  const columnWeak = (x: number) => {
    for (let y = top; y <= bottom; y += 1) if (isWeakInk(x, y)) return true;
    return false;
  };
  const bodyLeft = left;
  const bodyRight = right;
  while (left > 0 && columnWeak(left - 1)) left -= 1;
  while (right < boxWidth - 1 && columnWeak(right + 1)) right += 1;

  const inkPixels: { at: number; level: number }[] = [];
  const clear: number[] = [];
  for (let y = 0; y < boxHeight; y += 1)
    for (let x = 0; x < boxWidth; x += 1) {
      const at = ((box.y0 + y) * width + box.x0 + x) * 4;
      if (isWeakInk(x, y)) inkPixels.push({ at, level: level[y * boxWidth + x] as number });
      else if (
        !weak(x, y) &&
        !(x > 0 && weak(x - 1, y)) &&
        !(x + 1 < boxWidth && weak(x + 1, y)) &&
        !(y > 0 && weak(x, y - 1)) &&
        !(y + 1 < boxHeight && weak(x, y + 1))
      )
        clear.push(at);
    }
  inkPixels.sort((p, q) => p.level - q.level);
  const darkest = (fraction: number) =>
    inkPixels.slice(0, Math.max(1, Math.round(fraction * inkPixels.length))).map((p) => p.at);

  const px = (x: number) => region.left + (box.x0 + x) / scale;
  const py = (y: number) => region.top - (box.y0 + y) / scale;
  const rectArea = (right - left + 1) * (bottom - top + 1);
  return {
    fill: meanColour(pixels, darkest(0.4)),
    core: meanColour(pixels, darkest(0.08)),
    background: meanColour(pixels, clear),
    rect: {
      x: px(left),
      y: py(bottom + 1),
      width: (right + 1 - left) / scale,
      height: (bottom + 1 - top) / scale,
    },
    body: { x: px(bodyLeft), right: px(bodyRight + 1) },
    baseline: py(baselineRow + 1),
    xHeightLine: xHeightRow === null ? null : py(xHeightRow),
    density: inkPixels.length / Math.max(1, rectArea),
    centres: centres.map((c) => px(c + 0.5)),
  };
}
