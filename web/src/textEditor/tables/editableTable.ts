import type { EditorDocument } from '../model/editorDocument';
import type { Rect } from '../model/geometry';
import type { PageModel } from '../model/pageModel';
import { BLACK, type Colour, type RuleOrFill, type TextRun } from '../model/types';
import { toStandard14, type Standard14Name } from '../writer/standard14';
import type { DetectedTable } from './detect';

export type ColumnAlign = 'left' | 'center' | 'right';

/** A filled rectangle behind one row: what keeps a striped table striped. */
export interface RowFill {
  row: number;
  fillPtr: number;
  rect: Rect;
  colour: Colour;
}

export interface CellSpan {
  rowSpan: number;
  colSpan: number;
}

export interface ColumnStyle {
  family: Standard14Name;
  fontSize: number;
  fill: Colour;
  align: ColumnAlign;
  sourceFontId: string;
}

/** A table the user edits as a table; held in its page model's tables. */
export interface EditableTable {
  id: string;
  pageIndex: number;
  editing: boolean;
  colEdges: number[];
  rowEdges: number[];
  /** Per row, per column: the cell's first run id, or null for an empty cell. */
  cellRuns: (string | null)[][];
  cellExtraRuns: string[][][];
  /** Per row, per column: the span of a merged cell, or null for a 1 × 1 cell. */
  cellSpans: (CellSpan | null)[][];
  hLinePtrs: number[];
  vLinePtrs: number[];
  lineWidth: number;
  lineColor: Colour;
  rowFills: RowFill[];
  /** The table's size and the scale its text had when its fonts were last sized. */
  fontBase: { width: number; height: number; scale: number };
  fontSize: number;
  ruled: boolean;
  pageRuled: boolean;
  adopted: boolean;
  scanned: boolean;
  columnStyles: ColumnStyle[];
  headerStyle: ColumnStyle | null;
}

export const DEFAULT_LINE_WIDTH = 0.75;
const DEFAULT_FONT_SIZE = 11;

export const defaultColumnStyle = (fontSize = DEFAULT_FONT_SIZE): ColumnStyle => ({
  family: 'Helvetica',
  fontSize,
  fill: { ...BLACK },
  align: 'left',
  sourceFontId: 'base14:Helvetica',
});

export function isEditableTable(value: unknown): value is EditableTable {
  return typeof value === 'object' && value !== null && 'cellRuns' in value && 'colEdges' in value;
}

export function editableTables(page: PageModel): EditableTable[] {
  return page.tables.filter(isEditableTable);
}

export function findEditableTable(
  document: EditorDocument,
  pageIndex: number,
  id: string,
): { page: PageModel; table: EditableTable } {
  const page = document.page(pageIndex);
  const table = editableTables(page).find((candidate) => candidate.id === id);
  if (!table) throw new Error(`No table ${id} on page ${pageIndex + 1}`);
  return { page, table };
}

export const rowCount = (table: Pick<EditableTable, 'rowEdges'>) => table.rowEdges.length - 1;
export const colCount = (table: Pick<EditableTable, 'colEdges'>) => table.colEdges.length - 1;

export function tableBounds(table: Pick<EditableTable, 'colEdges' | 'rowEdges'>): Rect {
  const left = table.colEdges[0] ?? 0;
  const right = table.colEdges[table.colEdges.length - 1] ?? left;
  const top = table.rowEdges[0] ?? 0;
  const bottom = table.rowEdges[table.rowEdges.length - 1] ?? top;
  return { x: left, y: bottom, width: right - left, height: top - bottom };
}

/** A cell's rectangle, over every track its span reaches. */
export function cellRect(
  table: Pick<EditableTable, 'colEdges' | 'rowEdges'> & Partial<Pick<EditableTable, 'cellSpans'>>,
  row: number,
  col: number,
): Rect {
  const span = table.cellSpans?.[row]?.[col];
  const right = col + (span?.colSpan ?? 1);
  const below = row + (span?.rowSpan ?? 1);
  const left = table.colEdges[col] ?? 0;
  const top = table.rowEdges[row] ?? 0;
  const bottom = table.rowEdges[below] ?? top;
  return {
    x: left,
    y: bottom,
    width: (table.colEdges[right] ?? left) - left,
    height: top - bottom,
  };
}

const overlaps = (p: Rect, q: Rect) =>
  p.x < q.x + q.width && q.x < p.x + p.width && p.y < q.y + q.height && q.y < p.y + p.height;

export function tablesOverlap(
  p: Pick<EditableTable, 'colEdges' | 'rowEdges'>,
  q: Pick<EditableTable, 'colEdges' | 'rowEdges'>,
): boolean {
  return overlaps(tableBounds(p), tableBounds(q));
}

/** A free id for the editable form of a detected table. */
export function editableId(page: PageModel, detectedId: string): string {
  const taken = new Set(editableTables(page).map((table) => table.id));
  if (!taken.has(`${detectedId}-editable`)) return `${detectedId}-editable`;
  for (let n = 2; ; n += 1)
    if (!taken.has(`${detectedId}-${n}-editable`)) return `${detectedId}-${n}-editable`;
}

const medianOf = (values: readonly number[], fallback: number) => {
  if (values.length === 0) return fallback;
  const sorted = Float64Array.from(values).sort();
  return sorted[Math.floor(sorted.length / 2)] ?? fallback;
};

function mostFrequent<T>(values: readonly T[], key: (value: T) => string): T | null {
  const counts = new Map<string, { value: T; count: number }>();
  for (const value of values) {
    const held = counts.get(key(value));
    if (held) held.count += 1;
    else counts.set(key(value), { value, count: 1 });
  }
  let best: { value: T; count: number } | null = null;
  for (const entry of counts.values()) if (!best || entry.count > best.count) best = entry;
  return best?.value ?? null;
}

const familyOf = (fontId: string) => toStandard14(fontId.split(':').pop() ?? fontId);

/** A column's alignment from where its cells' text sits inside them (1.5 pt tolerance). */
export function columnAlignment(cells: readonly { cell: Rect; text: Rect }[]): ColumnAlign {
  const tolerance = 1.5;
  if (cells.length === 0) return 'left';
  const lefts = cells.map(({ cell, text }) => text.x - cell.x);
  const rights = cells.map(({ cell, text }) => cell.x + cell.width - (text.x + text.width));
  if (cells.length === 1) {
    const [left, right] = [lefts[0]!, rights[0]!];
    if (Math.abs(left - right) <= tolerance) return 'center';
    return left <= right ? 'left' : 'right';
  }
  const spread = (values: number[]) => Math.max(...values) - Math.min(...values);
  const centres = cells.map(({ cell, text }) => text.x + text.width / 2 - (cell.x + cell.width / 2));
  const [l, r, c] = [spread(lefts), spread(rights), spread(centres)];
  if (l <= tolerance && l <= r) return 'left';
  if (r <= tolerance && r < l) return 'right';
  if (c <= tolerance && c < l && c < r) return 'center';
  return l <= r ? 'left' : 'right';
}

function styleOf(
  entries: readonly { run: TextRun; cell: Rect }[],
  fallback: ColumnStyle | null,
  fontSize: number,
): ColumnStyle {
  if (entries.length === 0) return fallback ?? defaultColumnStyle(fontSize);
  const source = mostFrequent(
    entries.map(({ run }) => run.fontId),
    (id) => id,
  );
  return {
    family: familyOf(source ?? 'Helvetica'),
    fontSize: medianOf(
      entries.map(({ run }) => run.fontSize),
      DEFAULT_FONT_SIZE,
    ),
    fill: {
      ...(mostFrequent(
        entries.map(({ run }) => run.fill),
        (fill) => `${fill.r},${fill.g},${fill.b}`,
      ) ?? BLACK),
    },
    align: columnAlignment(entries.map(({ run, cell }) => ({ cell, text: run.bounds }))),
    sourceFontId: source ?? 'base14:Helvetica',
  };
}

/**
 * Fill rectangles that paint a row's background: nearly the table's full width, centred
 * inside the row and not much taller than it.
 */
export function rowFillsOf(
  fills: readonly RuleOrFill[],
  colEdges: readonly number[],
  rowEdges: readonly number[],
): RowFill[] {
  const width = colEdges[colEdges.length - 1]! - colEdges[0]!;
  const found: RowFill[] = [];
  for (const fill of fills) {
    if (fill.width < 0.9 * width) continue;
    const centre = fill.y + fill.height / 2;
    const row = rowEdges.findIndex(
      (top, r) => r + 1 < rowEdges.length && centre <= top && centre > rowEdges[r + 1]!,
    );
    if (row < 0 || fill.height > 1.5 * (rowEdges[row]! - rowEdges[row + 1]!)) continue;
    if (found.some((known) => known.row === row || known.fillPtr === fill.pathPtr)) continue;
    found.push({
      row,
      fillPtr: fill.pathPtr,
      rect: { x: fill.x, y: fill.y, width: fill.width, height: fill.height },
      colour: { ...fill.colour },
    });
  }
  return found;
}

/** The anchor cell whose span reaches over (row, col), or null when no earlier cell covers it. */
export function coveringCell(
  table: Pick<EditableTable, 'cellSpans'>,
  row: number,
  col: number,
): { row: number; col: number } | null {
  for (let r = 0; r <= row; r += 1)
    for (let c = 0; c <= col; c += 1) {
      if (r === row && c === col) continue;
      const span = table.cellSpans[r]?.[c];
      if (span && r + span.rowSpan > row && c + span.colSpan > col) return { row: r, col: c };
    }
  return null;
}

/** The editable form of a detected table, built from its cells and the page's rules. */
export function buildEditableTable(page: PageModel, detected: DetectedTable): EditableTable {
  const rows = detected.rows;
  const cols = detected.cols;
  const cellRuns: (string | null)[][] = Array.from({ length: rows }, () => new Array(cols).fill(null));
  const cellExtraRuns: string[][][] = Array.from({ length: rows }, () =>
    Array.from({ length: cols }, () => [] as string[]),
  );
  const cellSpans: (CellSpan | null)[][] = Array.from({ length: rows }, () => new Array(cols).fill(null));
  const byId = new Map(page.runs.map((run) => [run.id, run]));
  const perColumn: { run: TextRun; cell: Rect }[][] = Array.from({ length: cols }, () => []);
  const header: { run: TextRun; cell: Rect }[] = [];
  for (const cell of detected.cells) {
    const [first, ...extra] = cell.runIds;
    cellRuns[cell.row]![cell.col] = first ?? null;
    cellExtraRuns[cell.row]![cell.col] = extra;
    if (cell.rowSpan > 1 || cell.colSpan > 1)
      cellSpans[cell.row]![cell.col] = { rowSpan: cell.rowSpan, colSpan: cell.colSpan };
    for (const id of cell.runIds) {
      const run = byId.get(id);
      if (!run) continue;
      if (rows >= 2 && cell.row === 0) header.push({ run, cell: cell.rect });
      else perColumn[cell.col]!.push({ run, cell: cell.rect });
    }
  }
  const allRuns = detected.cells.flatMap((cell) => cell.runIds.map((id) => byId.get(id))).filter(Boolean);
  const fontSize = medianOf(
    allRuns.map((run) => run!.fontSize),
    DEFAULT_FONT_SIZE,
  );
  const within = (rule: { x: number; y: number; width: number; height: number }) =>
    rule.x >= detected.bounds.x - 2 &&
    rule.y >= detected.bounds.y - 2 &&
    rule.x + rule.width <= detected.bounds.x + detected.bounds.width + 2 &&
    rule.y + rule.height <= detected.bounds.y + detected.bounds.height + 2;
  // A path that also draws rules outside the table would take them along when redrawn.
  const outside = new Set(page.rules.filter((rule) => !within(rule)).map((rule) => rule.pathPtr));
  const rules = detected.pageRuled
    ? page.rules.filter((rule) => within(rule) && !outside.has(rule.pathPtr))
    : [];
  const headerStyle = header.length > 0 ? styleOf(header, null, fontSize) : null;
  const columnStyles = perColumn.map((entries, col) =>
    styleOf(
      entries,
      header.some(({ cell }) => Math.abs(cell.x - (detected.colEdges[col] ?? 0)) < 0.5) ? headerStyle : null,
      fontSize,
    ),
  );
  const body = columnStyles[0];
  const headerDiffers =
    headerStyle !== null &&
    body !== undefined &&
    (headerStyle.sourceFontId !== body.sourceFontId ||
      Math.abs(headerStyle.fontSize - body.fontSize) > 0.5 ||
      `${headerStyle.fill.r},${headerStyle.fill.g},${headerStyle.fill.b}` !==
        `${body.fill.r},${body.fill.g},${body.fill.b}`);
  const bounds = detected.bounds;
  const overlapsImage = page.images.some((image) => overlaps(image.bounds, bounds));
  const placed = allRuns.filter((run) => run!.pdfiumObjPtr !== 0);
  return {
    id: editableId(page, detected.id),
    pageIndex: detected.pageIndex,
    editing: true,
    colEdges: [...detected.colEdges],
    rowEdges: [...detected.rowEdges],
    cellRuns,
    cellExtraRuns,
    hLinePtrs: rules.filter((rule) => rule.width > rule.height).map((rule) => rule.pathPtr),
    vLinePtrs: rules.filter((rule) => rule.width <= rule.height).map((rule) => rule.pathPtr),
    lineWidth: medianOf(
      rules.map((rule) => rule.thickness),
      DEFAULT_LINE_WIDTH,
    ),
    lineColor: {
      ...(mostFrequent(
        rules.map((rule) => rule.colour),
        (colour) => `${colour.r},${colour.g},${colour.b}`,
      ) ?? BLACK),
    },
    rowFills: rowFillsOf(page.fills, detected.colEdges, detected.rowEdges),
    fontBase: { width: bounds.width, height: bounds.height, scale: 1 },
    fontSize,
    cellSpans,
    ruled: rules.length > 0,
    pageRuled: detected.pageRuled,
    adopted: true,
    scanned:
      detected.scanned ||
      (overlapsImage && placed.length > 0 && placed.every((run) => run!.renderMode === 3)),
    columnStyles,
    headerStyle: headerDiffers ? headerStyle : null,
  };
}

/** What the page view reads of an editable table. */
export type EditableTableSnapshot = Pick<
  EditableTable,
  'id' | 'pageIndex' | 'editing' | 'colEdges' | 'rowEdges' | 'cellRuns' | 'cellSpans' | 'ruled' | 'scanned'
>;

export function snapshotEditableTable(table: EditableTable): EditableTableSnapshot {
  return {
    id: table.id,
    pageIndex: table.pageIndex,
    editing: table.editing,
    colEdges: [...table.colEdges],
    rowEdges: [...table.rowEdges],
    cellRuns: table.cellRuns.map((row) => [...row]),
    cellSpans: table.cellSpans.map((row) => row.map((span) => (span ? { ...span } : null))),
    ruled: table.ruled,
    scanned: table.scanned,
  };
}
