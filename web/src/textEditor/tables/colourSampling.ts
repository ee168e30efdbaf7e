import type { Rect } from '../model/geometry';
import { BLACK, type Colour } from '../model/types';
import type { EditableTable } from './editableTable';
import { cellRect, colCount, rowCount, tableBounds } from './editableTable';

/** Pixels of a drawn page and where a page point falls in them. */
export interface PagePixels {
  data: Uint8ClampedArray;
  width: number;
  height: number;
  /** Pixel column and row of a point in page space. */
  toPixel(x: number, y: number): [number, number];
}

/** The colours a scanned table is printed in, read from its pixels before it is rebuilt. */
export interface TableColours {
  background: Colour;
  rule: Colour;
  /** Per row, the colour most of its cells' pixels have. */
  rows: Colour[];
  /** Per row, per column, the colour of the cell's text. */
  inks: Colour[][];
}

const WHITE: Colour = { r: 255, g: 255, b: 255, a: 255 };
const STEP = 8;
const CELL_INSET = 0.12;
const STRIP = 10;
const MIN_INK_SHARE = 0.004;
const MIN_INK_CONTRAST = 30;
const MIN_RULE_PIXELS = 8;
const RULE_COVER = 0.85;

const luma = (c: Colour) => 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;

/** Pixel counts per colour, each channel rounded down to a step of 8. */
class Histogram {
  readonly counts = new Map<number, number>();
  total = 0;

  add(r: number, g: number, b: number): void {
    const key = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    this.counts.set(key, (this.counts.get(key) ?? 0) + 1);
    this.total += 1;
  }

  static colourOf(key: number): Colour {
    return { r: (key >> 10) * STEP, g: ((key >> 5) & 31) * STEP, b: (key & 31) * STEP, a: 255 };
  }

  dominant(): Colour | null {
    let best = -1;
    let most = 0;
    for (const [key, count] of this.counts)
      if (count > most) {
        most = count;
        best = key;
      }
    return best < 0 ? null : Histogram.colourOf(best);
  }

  entries(): { colour: Colour; count: number }[] {
    return [...this.counts].map(([key, count]) => ({ colour: Histogram.colourOf(key), count }));
  }
}

interface PixelWindow {
  left: number;
  right: number;
  top: number;
  bottom: number;
}

function windowOf(image: PagePixels, rect: Rect): PixelWindow {
  const [x0, y0] = image.toPixel(rect.x, rect.y + rect.height);
  const [x1, y1] = image.toPixel(rect.x + rect.width, rect.y);
  return {
    left: Math.max(0, Math.floor(Math.min(x0, x1))),
    right: Math.min(image.width, Math.ceil(Math.max(x0, x1))),
    top: Math.max(0, Math.floor(Math.min(y0, y1))),
    bottom: Math.min(image.height, Math.ceil(Math.max(y0, y1))),
  };
}

/** Counts the pixels of a page rectangle, leaving out those `skip` names. */
function histogramOf(
  image: PagePixels,
  rect: Rect,
  into = new Histogram(),
  skip: (x: number, y: number) => boolean = () => false,
): Histogram {
  const { left, right, top, bottom } = windowOf(image, rect);
  for (let y = top; y < bottom; y += 1)
    for (let x = left; x < right; x += 1) {
      if (skip(x, y)) continue;
      const at = (y * image.width + x) * 4;
      into.add(image.data[at] ?? 255, image.data[at + 1] ?? 255, image.data[at + 2] ?? 255);
    }
  return into;
}

const pixelLuma = (image: PagePixels, x: number, y: number) => {
  const at = (y * image.width + x) * 4;
  return (
    0.299 * (image.data[at] ?? 255) +
    0.587 * (image.data[at + 1] ?? 255) +
    0.114 * (image.data[at + 2] ?? 255)
  );
};

/**
 * The pixel rows and columns of a cell that a printed rule runs along: nearly all of
 * them stand out from the cell's background. A cell found from its text can reach over
 * a scan's rule, whose colour is not the text's.
 */
function ruleLines(image: PagePixels, rect: Rect, background: Colour): (x: number, y: number) => boolean {
  const { left, right, top, bottom } = windowOf(image, rect);
  const paper = luma(background);
  const rows = new Set<number>();
  const columns = new Set<number>();
  const dark = (x: number, y: number) => Math.abs(pixelLuma(image, x, y) - paper) >= MIN_INK_CONTRAST;
  for (let y = top; y < bottom; y += 1) {
    let count = 0;
    for (let x = left; x < right; x += 1) if (dark(x, y)) count += 1;
    if (right - left > 4 && count > RULE_COVER * (right - left)) rows.add(y);
  }
  for (let x = left; x < right; x += 1) {
    let count = 0;
    for (let y = top; y < bottom; y += 1) if (dark(x, y)) count += 1;
    if (bottom - top > 4 && count > RULE_COVER * (bottom - top)) columns.add(x);
  }
  return (x, y) => rows.has(y) || columns.has(x);
}

const distance = (p: Colour, q: Colour) => Math.abs(p.r - q.r) + Math.abs(p.g - q.g) + Math.abs(p.b - q.b);

/**
 * The colour of a cell's text: of the colours that cover a real share of the cell and
 * stand out from its background, the one farthest from it. Without one, black on a
 * light cell and white on a dark one.
 */
function inkOf(cell: Histogram, background: Colour): Colour {
  let best: Colour | null = null;
  for (const { colour, count } of cell.entries()) {
    if (count < MIN_INK_SHARE * cell.total) continue;
    if (Math.abs(luma(colour) - luma(background)) < MIN_INK_CONTRAST) continue;
    if (!best || distance(colour, background) > distance(best, background)) best = colour;
  }
  return best ?? (luma(background) >= 128 ? { ...BLACK } : { ...WHITE });
}

const inset = (rect: Rect): Rect => ({
  x: rect.x + CELL_INSET * rect.width,
  y: rect.y + CELL_INSET * rect.height,
  width: rect.width * (1 - 2 * CELL_INSET),
  height: rect.height * (1 - 2 * CELL_INSET),
});

/**
 * Reads a table's colours from the drawn page: the paper around it, the shade of each
 * row, the ink of each cell and the colour its rules are drawn in.
 */
export function sampleTableColours(
  image: PagePixels,
  table: Pick<EditableTable, 'colEdges' | 'rowEdges' | 'cellSpans'>,
): TableColours {
  const bounds = tableBounds(table);
  const around = new Histogram();
  for (const strip of [
    { x: bounds.x - STRIP, y: bounds.y + bounds.height, width: bounds.width + 2 * STRIP, height: STRIP },
    { x: bounds.x - STRIP, y: bounds.y - STRIP, width: bounds.width + 2 * STRIP, height: STRIP },
    { x: bounds.x - STRIP, y: bounds.y, width: STRIP, height: bounds.height },
    { x: bounds.x + bounds.width, y: bounds.y, width: STRIP, height: bounds.height },
  ])
    histogramOf(image, strip, around);
  const background = around.dominant() ?? { ...WHITE };

  const rows: Colour[] = [];
  const inks: Colour[][] = [];
  for (let r = 0; r < rowCount(table); r += 1) {
    const row = new Histogram();
    const cells: Colour[] = [];
    for (let c = 0; c < colCount(table); c += 1) {
      const rect = inset(cellRect(table, r, c));
      const cell = histogramOf(image, rect);
      for (const [key, count] of cell.counts) row.counts.set(key, (row.counts.get(key) ?? 0) + count);
      row.total += cell.total;
      const paper = cell.dominant() ?? background;
      const text = histogramOf(image, rect, new Histogram(), ruleLines(image, rect, paper));
      cells.push(inkOf(text, paper));
    }
    rows.push(row.dominant() ?? background);
    inks.push(cells);
  }

  // Rules lie on the edges: the darkest colour found there often enough to be drawn, not
  // noise. Edges with nothing darker than the paper (a table printed without rules) get black.
  const edges = new Histogram();
  const band = 1.5;
  for (const x of table.colEdges)
    histogramOf(image, { x: x - band, y: bounds.y, width: 2 * band, height: bounds.height }, edges);
  for (const y of table.rowEdges)
    histogramOf(image, { x: bounds.x, y: y - band, width: bounds.width, height: 2 * band }, edges);
  let rule: Colour | null = null;
  for (const { colour, count } of edges.entries())
    if (
      count > MIN_RULE_PIXELS &&
      luma(background) - luma(colour) >= MIN_INK_CONTRAST &&
      (!rule || luma(colour) < luma(rule))
    )
      rule = colour;
  return { background, rule: rule ?? { ...BLACK }, rows, inks };
}

/** True when a row's shade stands apart from the paper: more than 24 over the three channels. */
export const shadedRow = (row: Colour, background: Colour) => distance(row, background) > 24;
