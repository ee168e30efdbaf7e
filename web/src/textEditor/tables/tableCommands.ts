import { translate } from '../../i18n/translate';
import { CompositeCommand, type Command } from '../commands/command';
import { DeleteObjectCommand } from '../commands/deleteObject';
import { MoveTextRunCommand } from '../commands/moveTextRun';
import { PlacedText } from '../commands/placedText';
import { SetFontSizeCommand } from '../commands/setFontSize';
import { shiftRunModel } from '../commands/runEdit';
import type { EditorDocument } from '../model/editorDocument';
import type { PageModel } from '../model/pageModel';
import { objectBox } from '../model/engineReads';
import type { PlanContext } from '../plans/planContext';
import {
  cellRect,
  colCount,
  coveringCell,
  defaultColumnStyle,
  DEFAULT_LINE_WIDTH,
  findEditableTable,
  rowCount,
  tableBounds,
  type EditableTable,
} from './editableTable';
import { FillChanges, refittedRect, stripeColour } from './tableFills';
import { insertTrack, releaseTrack, removeTrack, type Axis } from './tableGrid';
import { redrawTableRules, undoRuleSwap, type RuleSwap } from './tableRules';

const copyTable = (table: EditableTable): EditableTable => structuredClone(table);

function restoreTable(target: EditableTable, saved: EditableTable): void {
  Object.assign(target, structuredClone(saved));
}

let insertedTables = 0;

/** "insert-table": an empty ruled table drawn on the page, edges evenly spaced. */
export class InsertTableCommand implements Command {
  readonly type = 'insert-table';
  readonly rows: number;
  readonly cols: number;
  private table: EditableTable | null = null;
  private swap: RuleSwap | null = null;

  constructor(
    readonly pageIndex: number,
    readonly x: number,
    readonly top: number,
    readonly width: number,
    readonly height: number,
    rows: number,
    cols: number,
    readonly lineWidth = DEFAULT_LINE_WIDTH,
    readonly fontSize = 11,
  ) {
    this.rows = Math.max(1, Math.round(rows));
    this.cols = Math.max(1, Math.round(cols));
  }

  get tableId(): string | null {
    return this.table?.id ?? null;
  }

  apply(document: EditorDocument): void {
    const page = document.page(this.pageIndex);
    this.table ??= {
      id: `p${this.pageIndex}-tbl-${(insertedTables += 1)}-${Date.now()}`,
      pageIndex: this.pageIndex,
      editing: true,
      colEdges: Array.from({ length: this.cols + 1 }, (_, i) => this.x + (this.width * i) / this.cols),
      rowEdges: Array.from({ length: this.rows + 1 }, (_, i) => this.top - (this.height * i) / this.rows),
      cellRuns: Array.from({ length: this.rows }, () => new Array<string | null>(this.cols).fill(null)),
      cellExtraRuns: Array.from({ length: this.rows }, () => Array.from({ length: this.cols }, () => [])),
      hLinePtrs: [],
      vLinePtrs: [],
      lineWidth: this.lineWidth,
      lineColor: { r: 0, g: 0, b: 0, a: 255 },
      rowFills: [],
      fontBase: { width: this.width, height: this.height, scale: 1 },
      cellSpans: Array.from({ length: this.rows }, () => new Array<null>(this.cols).fill(null)),
      fontSize: this.fontSize,
      ruled: true,
      pageRuled: false,
      adopted: false,
      scanned: false,
      columnStyles: Array.from({ length: this.cols }, () => defaultColumnStyle(this.fontSize)),
      headerStyle: null,
    };
    page.setTables([...page.tables, this.table]);
    this.swap = redrawTableRules(document, page, this.table);
  }

  revert(document: EditorDocument): void {
    const page = document.page(this.pageIndex);
    if (this.swap) undoRuleSwap(document, page, this.swap);
    this.swap = null;
    if (this.table) {
      this.table.hLinePtrs = [];
      this.table.vLinePtrs = [];
    }
    page.setTables(page.tables.filter((table) => table !== this.table));
  }

  describe(): string {
    return translate('pdfTextEditor.table.insertLabel', 'Insert {{rows}}x{{cols}} table', {
      rows: this.rows,
      cols: this.cols,
    });
  }
}

/** Where a new cell's text sits: the offset of the table's baselines above their row bottoms, else centred. */
function baselineOffset(
  document: EditorDocument,
  table: EditableTable,
  rowHeight: number,
  size: number,
): number {
  const page = document.page(table.pageIndex);
  const offsets: number[] = [];
  table.cellRuns.forEach((row, r) => {
    for (const id of row) {
      const run = id ? page.findRun(id) : undefined;
      if (run) offsets.push(run.matrix.f - (table.rowEdges[r + 1] ?? 0));
    }
  });
  if (offsets.length > 0) return Float64Array.from(offsets).sort()[Math.floor(offsets.length / 2)]!;
  return Math.max(3, (rowHeight - size) / 2 + 0.2 * size);
}

/** How far the column's text ends before its right edge: the median over its cells, else 3 pt. */
function columnRightInset(document: EditorDocument, table: EditableTable, col: number): number {
  const page = document.page(table.pageIndex);
  const right = table.colEdges[col + 1] ?? 0;
  const insets = table.cellRuns.flatMap((row) => {
    const run = row[col] ? page.findRun(row[col]!) : undefined;
    return run ? [right - (run.bounds.x + run.bounds.width)] : [];
  });
  return insets.length > 0 ? Float64Array.from(insets).sort()[Math.floor(insets.length / 2)]! : 3;
}

let filledCells = 0;

/** "fill-table-cell": text in an empty cell, in its column's style, aligned the column's way. */
export class FillTableCellCommand implements Command {
  readonly type = 'fill-table-cell';
  private readonly placed: PlacedText;

  constructor(
    context: PlanContext,
    readonly pageIndex: number,
    readonly tableId: string,
    readonly row: number,
    readonly col: number,
    readonly text: string,
  ) {
    this.placed = new PlacedText(context);
  }

  get runId(): string | null {
    return this.placed.placedRun?.id ?? null;
  }

  apply(document: EditorDocument): void {
    const { page, table } = findEditableTable(document, this.pageIndex, this.tableId);
    if (this.text.trim() === '') throw new Error('A cell needs text');
    if (table.cellRuns[this.row]?.[this.col] !== null || coveringCell(table, this.row, this.col))
      throw new Error('Only an empty cell can be filled');
    const style =
      (this.row === 0 && table.headerStyle
        ? { ...table.headerStyle, align: table.columnStyles[this.col]?.align ?? 'left' }
        : table.columnStyles[this.col]) ?? defaultColumnStyle(table.fontSize);
    const left = table.colEdges[this.col]!;
    const span = table.cellSpans[this.row]?.[this.col];
    const right = table.colEdges[this.col + (span?.colSpan ?? 1)]!;
    const bottom = table.rowEdges[this.row + (span?.rowSpan ?? 1)]!;
    const rowHeight = table.rowEdges[this.row]! - bottom;
    const x = left + 3;
    const y = bottom + baselineOffset(document, table, rowHeight, style.fontSize);
    const count = (filledCells += 1);
    const firstApply = this.placed.placedRun === null;
    const run = this.placed.place(
      document,
      page,
      {
        text: this.text,
        x,
        y,
        fontSize: style.fontSize,
        fill: { ...style.fill },
        fallbackFamily: style.family,
      },
      (object) => ({
        id: `p${this.pageIndex}-cell-${count}-${object}`,
        text: this.text,
        fontId: `base14:${style.family}`,
        bounds: { x, y: y - 0.2 * style.fontSize, width: 0, height: style.fontSize * 1.2 },
      }),
    );
    if (firstApply)
      this.align(
        document,
        run.mergedFromPtrs.length > 0 ? run.mergedFromPtrs : [run.pdfiumObjPtr],
        style.align,
        right - columnRightInset(document, table, this.col),
        (left + right) / 2,
        table.colEdges[0]!,
        run,
      );
    table.cellRuns[this.row]![this.col] = run.id;
  }

  private align(
    document: EditorDocument,
    objects: number[],
    align: 'left' | 'center' | 'right',
    right: number,
    centre: number,
    tableLeft: number,
    run: NonNullable<PlacedText['placedRun']>,
  ): void {
    const boxes = objects.map((object) => objectBox(document.memory, object)).filter((box) => box !== null);
    if (boxes.length === 0) return;
    const textLeft = Math.min(...boxes.map((box) => box[0]));
    const textRight = Math.max(...boxes.map((box) => box[2]));
    run.bounds = { ...run.bounds, x: textLeft, width: textRight - textLeft };
    let dx = 0;
    if (align === 'right') dx = right - textRight;
    else if (align === 'center') dx = centre - (textLeft + textRight) / 2;
    dx = Math.max(dx, tableLeft - textLeft);
    if (Math.abs(dx) < 1e-6) return;
    for (const object of objects) document.engine.FPDFPageObj_Transform(object, 1, 0, 0, 1, dx, 0);
    shiftRunModel(run, dx, 0);
  }

  revert(document: EditorDocument): void {
    const { page, table } = findEditableTable(document, this.pageIndex, this.tableId);
    this.placed.remove(document, page);
    if (table.cellRuns[this.row]) table.cellRuns[this.row]![this.col] = null;
  }

  describe(): string {
    return translate('pdfTextEditor.table.fillLabel', 'Fill cell ({{row}}, {{col}})', {
      row: this.row + 1,
      col: this.col + 1,
    });
  }
}

/**
 * A change of a table's grid: its cell text moved, resized or deleted by member
 * commands, its row fills refitted and its rules redrawn; revert takes all of it back,
 * the table's own state included.
 */
abstract class TableChange {
  abstract readonly pageIndex: number;
  abstract readonly tableId: string;
  protected saved: EditableTable | null = null;
  private members: CompositeCommand | null = null;
  private swap: RuleSwap | null = null;
  private fills: FillChanges | null = null;

  /** Starts the change: the table as it is now is kept for revert and for refitting fills. */
  protected begin(document: EditorDocument, page: PageModel, table: EditableTable): FillChanges {
    this.saved = copyTable(table);
    this.fills = new FillChanges(document, page);
    return this.fills;
  }

  protected finish(
    document: EditorDocument,
    page: PageModel,
    table: EditableTable,
    members: Command[],
    /** Per remaining fill, the row it had before the change. */
    fillRows: Map<number, number>,
  ): void {
    const composite = new CompositeCommand(members);
    try {
      composite.apply(document);
    } catch (error) {
      this.fills?.undo();
      if (this.saved) restoreTable(table, this.saved);
      throw error;
    }
    this.members = composite;
    const before = this.saved!;
    for (const fill of table.rowFills) {
      const row = fillRows.get(fill.fillPtr);
      if (row !== undefined) this.fills!.refit(fill, refittedRect(fill.rect, before, row, table, fill.row));
    }
    this.swap = redrawTableRules(document, page, table);
    page.markDirty();
    page.markNeedsGenerate();
  }

  revert(document: EditorDocument): void {
    const { page, table } = findEditableTable(document, this.pageIndex, this.tableId);
    if (this.swap) undoRuleSwap(document, page, this.swap);
    this.members?.revert(document);
    this.fills?.undo();
    if (this.saved) restoreTable(table, this.saved);
    this.swap = null;
    this.members = null;
    this.fills = null;
    page.markDirty();
    page.markNeedsGenerate();
  }
}

const rowsOfFills = (table: EditableTable) => new Map(table.rowFills.map((fill) => [fill.fillPtr, fill.row]));

export type TableOp = 'add-row' | 'delete-row' | 'add-col' | 'delete-col';

/**
 * The runs a cell's changes move or delete. A run found in several cells (a paragraph
 * whose lines fill a column) belongs to none of them alone: moving or deleting it with
 * one cell would take the other cells' text along, so it is left where it is.
 */
function runsOf(table: EditableTable, row: number, col: number): string[] {
  const first = table.cellRuns[row]?.[col];
  if (!first) return [];
  const cells = new Map<string, number>();
  table.cellRuns.forEach((cellsOfRow, r) =>
    cellsOfRow.forEach((id, c) => {
      for (const run of id ? [id, ...(table.cellExtraRuns[r]?.[c] ?? [])] : [])
        cells.set(run, (cells.get(run) ?? 0) + 1);
    }),
  );
  return [first, ...(table.cellExtraRuns[row]?.[col] ?? [])].filter((id) => cells.get(id) === 1);
}

/**
 * "modify-table": a row or column added or deleted. The text below or to the right
 * moves with its cells, merged cells grow or shrink, and a new row continues the stripes.
 */
export class ModifyTableCommand extends TableChange implements Command {
  readonly type = 'modify-table';
  constructor(
    readonly pageIndex: number,
    readonly tableId: string,
    readonly op: TableOp,
    readonly index: number,
  ) {
    super();
  }

  apply(document: EditorDocument): void {
    const { page, table } = findEditableTable(document, this.pageIndex, this.tableId);
    const rows = rowCount(table);
    const cols = colCount(table);
    const adding = this.op.startsWith('add');
    const axis: Axis = this.op.endsWith('row') ? 'row' : 'col';
    const count = axis === 'row' ? rows : cols;
    if (!Number.isInteger(this.index) || this.index < 0 || this.index > (adding ? count : count - 1))
      throw new Error(`Table index ${this.index} is out of range`);
    if (!adding && count <= 1) throw new Error('The last row or column cannot be deleted');
    const fills = this.begin(document, page, table);
    const fillRows = rowsOfFills(table);
    const members: Command[] = [];
    const i = this.index;
    const edges = axis === 'row' ? table.rowEdges : table.colEdges;
    const size = adding ? Math.abs(edges[count]! - edges[0]!) / count : Math.abs(edges[i + 1]! - edges[i]!);
    // Text after the place moves by one track: down or right when adding, back when deleting.
    const shift = (adding ? 1 : -1) * size;
    const [dx, dy] = axis === 'row' ? [0, -shift] : [shift, 0];
    if (!adding) {
      releaseTrack(table, axis, i);
      for (let other = 0; other < (axis === 'row' ? cols : rows); other += 1) {
        const [r, c] = axis === 'row' ? [i, other] : [other, i];
        runsOf(table, r, c).forEach((id) => members.push(new DeleteObjectCommand(this.pageIndex, id)));
      }
    }
    for (let r = 0; r < rows; r += 1)
      for (let c = 0; c < cols; c += 1) {
        const at = axis === 'row' ? r : c;
        if (at < (adding ? i : i + 1)) continue;
        runsOf(table, r, c).forEach((id) => members.push(new MoveTextRunCommand(this.pageIndex, id, dx, dy)));
      }
    if (axis === 'row') this.changeRows(table, fills, adding, i, size);
    else this.changeColumns(table, adding, i, size);
    this.finish(document, page, table, members, fillRows);
  }

  private changeRows(table: EditableTable, fills: FillChanges, adding: boolean, i: number, height: number) {
    const cols = colCount(table);
    if (adding) {
      insertTrack(table, 'row', i, cols);
      table.rowEdges = [
        ...table.rowEdges.slice(0, i + 1),
        ...table.rowEdges.slice(i).map((edge) => edge - height),
      ];
      const colour = stripeColour(table.rowFills, i);
      for (const fill of table.rowFills) if (fill.row >= i) fill.row += 1;
      if (colour) {
        const left = table.colEdges[0]!;
        const rect = {
          x: left,
          y: table.rowEdges[i + 1]!,
          width: table.colEdges[cols]! - left,
          height: height,
        };
        const painted = fills.paint(rect, colour, i);
        if (painted) table.rowFills.push(painted);
      }
      return;
    }
    for (const fill of table.rowFills.filter((known) => known.row === i)) fills.remove(fill);
    table.rowFills = table.rowFills.filter((fill) => fill.row !== i);
    for (const fill of table.rowFills) if (fill.row > i) fill.row -= 1;
    removeTrack(table, 'row', i);
    table.rowEdges = [
      ...table.rowEdges.slice(0, i + 1),
      ...table.rowEdges.slice(i + 2).map((edge) => edge + height),
    ];
  }

  private changeColumns(table: EditableTable, adding: boolean, i: number, width: number) {
    const rows = rowCount(table);
    if (adding) {
      insertTrack(table, 'col', i, rows);
      table.colEdges = [
        ...table.colEdges.slice(0, i + 1),
        ...table.colEdges.slice(i).map((edge) => edge + width),
      ];
      const neighbour =
        table.columnStyles[i - 1] ?? table.columnStyles[i] ?? defaultColumnStyle(table.fontSize);
      table.columnStyles.splice(i, 0, structuredClone(neighbour));
      return;
    }
    removeTrack(table, 'col', i);
    table.colEdges = [
      ...table.colEdges.slice(0, i + 1),
      ...table.colEdges.slice(i + 2).map((edge) => edge - width),
    ];
    table.columnStyles.splice(i, 1);
  }

  describe(): string {
    const labels: Record<TableOp, string> = {
      'add-row': translate('pdfTextEditor.table.addRow', 'Add row'),
      'delete-row': translate('pdfTextEditor.table.deleteRow', 'Delete row'),
      'add-col': translate('pdfTextEditor.table.addColumn', 'Add column'),
      'delete-col': translate('pdfTextEditor.table.deleteColumn', 'Delete column'),
    };
    return labels[this.op];
  }
}

export type TableResize =
  | { kind: 'col-edge'; index: number; delta: number }
  | { kind: 'row-edge'; index: number; delta: number }
  | { kind: 'col-size'; index: number; size: number }
  | { kind: 'row-size'; index: number; size: number }
  | { kind: 'scale'; width: number; height: number }
  | { kind: 'move'; dx: number; dy: number };

const MIN_TRACK = 8;

/** How far text aligned `align` moves when its cell's left edge moves by `left` and its right edge by `right`. */
function followShift(align: 'left' | 'center' | 'right', left: number, right: number): number {
  if (align === 'right') return right;
  if (align === 'center') return (left + right) / 2;
  return left;
}

/** Edges stretched from the first one by `factor`, every track kept at least 8 pt. */
function scaledEdges(edges: readonly number[], factor: number, descending: boolean): number[] {
  const sign = descending ? -1 : 1;
  const scaled = [edges[0]!];
  for (let e = 1; e < edges.length; e += 1) {
    const track = Math.max(MIN_TRACK, Math.abs(edges[e]! - edges[e - 1]!) * factor);
    scaled.push(scaled[e - 1]! + sign * track);
  }
  return scaled;
}

/**
 * "resize-table": one edge or track resized (tracks stay at least 8 pt), the whole table
 * scaled (its text with it) or moved; cell text follows its cell by its alignment.
 */
export class ResizeTableCommand extends TableChange implements Command {
  readonly type = 'resize-table';
  constructor(
    readonly pageIndex: number,
    readonly tableId: string,
    readonly edit: TableResize,
  ) {
    super();
  }

  apply(document: EditorDocument): void {
    const { page, table } = findEditableTable(document, this.pageIndex, this.tableId);
    const rows = rowCount(table);
    const cols = colCount(table);
    const edit = this.edit;
    if (edit.kind === 'col-edge' || edit.kind === 'col-size') {
      const low = edit.kind === 'col-edge' ? 1 : 0;
      if (!Number.isInteger(edit.index) || edit.index < low || edit.index > cols - 1)
        throw new Error(`Column ${edit.index} cannot be resized`);
    } else if (edit.kind === 'row-edge' || edit.kind === 'row-size') {
      const low = edit.kind === 'row-edge' ? 1 : 0;
      if (!Number.isInteger(edit.index) || edit.index < low || edit.index > rows - 1)
        throw new Error(`Row ${edit.index} cannot be resized`);
    } else if (edit.kind === 'scale' && !(edit.width > 0 && edit.height > 0)) {
      throw new Error('A table needs a positive size');
    }
    this.begin(document, page, table);
    const fillRows = rowsOfFills(table);
    const before = this.saved!;
    const members = edit.kind === 'scale' ? this.scale(document, table, edit) : [];
    if (edit.kind !== 'scale') {
      this.moveEdges(table, edit);
      for (let r = 0; r < rows; r += 1)
        for (let c = 0; c < cols; c += 1) {
          const align = alignOf(table, c);
          const span = table.cellSpans[r]?.[c];
          const last = c + (span?.colSpan ?? 1);
          // Text keeps its offset from its cell's bottom, where the baseline is measured from.
          const dx = followShift(
            align,
            table.colEdges[c]! - before.colEdges[c]!,
            table.colEdges[last]! - before.colEdges[last]!,
          );
          const bottom = r + (span?.rowSpan ?? 1);
          const dy = table.rowEdges[bottom]! - before.rowEdges[bottom]!;
          if (Math.abs(dx) < 1e-9 && Math.abs(dy) < 1e-9) continue;
          for (const id of runsOf(table, r, c))
            members.push(new MoveTextRunCommand(this.pageIndex, id, dx, dy));
        }
    }
    this.finish(document, page, table, members, fillRows);
  }

  private moveEdges(table: EditableTable, edit: Exclude<TableResize, { kind: 'scale' }>): void {
    if (edit.kind === 'move') {
      table.colEdges = table.colEdges.map((edge) => edge + edit.dx);
      table.rowEdges = table.rowEdges.map((edge) => edge + edit.dy);
      return;
    }
    const i = edit.index;
    if (edit.kind === 'col-edge') {
      const edges = table.colEdges;
      const delta = Math.min(
        Math.max(edit.delta, edges[i - 1]! + MIN_TRACK - edges[i]!),
        edges[i + 1]! - MIN_TRACK - edges[i]!,
      );
      edges[i] = edges[i]! + delta;
    } else if (edit.kind === 'col-size') {
      const edges = table.colEdges;
      const delta = Math.max(MIN_TRACK, edit.size) - (edges[i + 1]! - edges[i]!);
      for (let e = i + 1; e < edges.length; e += 1) edges[e] = edges[e]! + delta;
    } else if (edit.kind === 'row-edge') {
      // Edges run top to bottom with falling y: the row above keeps 8 pt below its top, the row below above its bottom.
      const edges = table.rowEdges;
      const delta = Math.max(
        Math.min(edit.delta, edges[i - 1]! - MIN_TRACK - edges[i]!),
        edges[i + 1]! + MIN_TRACK - edges[i]!,
      );
      edges[i] = edges[i]! + delta;
    } else {
      const edges = table.rowEdges;
      const delta = Math.max(MIN_TRACK, edit.size) - (edges[i]! - edges[i + 1]!);
      for (let e = i + 1; e < edges.length; e += 1) edges[e] = edges[e]! - delta;
    }
  }

  /**
   * The whole table stretched to a new size from its top-left corner. Its text is
   * resized by the smaller of the two factors, measured from the table's size when its
   * fonts were last set (a column widened since then does not count as growth), then put
   * back in its cell with its old inset on the aligned side and its baseline offset
   * scaled with it, so that smaller text stays inside a shorter row.
   */
  private scale(
    document: EditorDocument,
    table: EditableTable,
    edit: { width: number; height: number },
  ): Command[] {
    const before = this.saved!;
    const bounds = tableBounds(before);
    table.colEdges = scaledEdges(before.colEdges, edit.width / bounds.width, false);
    table.rowEdges = scaledEdges(before.rowEdges, edit.height / bounds.height, true);
    const after = tableBounds(table);
    const base = before.fontBase;
    const factor = Math.min(after.width / base.width, after.height / base.height);
    table.fontBase = { width: after.width, height: after.height, scale: base.scale * factor };
    table.fontSize = before.fontSize * factor;
    for (const style of [...table.columnStyles, ...(table.headerStyle ? [table.headerStyle] : [])])
      style.fontSize *= factor;
    const page = document.page(this.pageIndex);
    const members: Command[] = [];
    before.cellRuns.forEach((cells, r) =>
      cells.forEach((_, c) => {
        const old = cellRect(before, r, c);
        const now = cellRect(table, r, c);
        const align = alignOf(table, c);
        for (const id of runsOf(before, r, c)) {
          const run = page.findRun(id);
          if (!run || !(run.fontSize > 0)) continue;
          const { e: ox, f: oy } = run.matrix;
          const left = ox + (run.bounds.x - ox) * factor;
          const width = run.bounds.width * factor;
          let x: number;
          if (align === 'right')
            x = now.x + now.width - (old.x + old.width - (run.bounds.x + run.bounds.width)) - width;
          else if (align === 'center')
            x =
              now.x +
              now.width / 2 +
              (run.bounds.x + run.bounds.width / 2 - (old.x + old.width / 2)) -
              width / 2;
          else x = now.x + (run.bounds.x - old.x);
          const baseline = now.y + (oy - old.y) * factor;
          members.push(new SetFontSizeCommand(this.pageIndex, id, run.fontSize * factor));
          members.push(new MoveTextRunCommand(this.pageIndex, id, x - left, baseline - oy));
        }
      }),
    );
    return members;
  }

  describe(): string {
    return translate('pdfTextEditor.table.resizeLabel', 'Resize table');
  }
}

/** A header cell takes its column's alignment too, so one column reads the same all the way down. */
function alignOf(table: EditableTable, col: number): 'left' | 'center' | 'right' {
  return (table.columnStyles[col] ?? table.headerStyle)?.align ?? 'left';
}
