import { translate } from '../../i18n/translate';
import { CompositeCommand, type Command } from '../commands/command';
import { DeleteObjectCommand } from '../commands/deleteObject';
import { MoveTextRunCommand } from '../commands/moveTextRun';
import { PlacedText } from '../commands/placedText';
import { shiftRunModel } from '../commands/runEdit';
import type { EditorDocument } from '../model/editorDocument';
import type { PageModel } from '../model/pageModel';
import { objectBox } from '../model/engineReads';
import type { PlanContext } from '../plans/planContext';
import {
  colCount,
  defaultColumnStyle,
  DEFAULT_LINE_WIDTH,
  findEditableTable,
  rowCount,
  type EditableTable,
} from './editableTable';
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
    if (table.cellRuns[this.row]?.[this.col] !== null) throw new Error('Only an empty cell can be filled');
    const style =
      (this.row === 0 && table.headerStyle
        ? { ...table.headerStyle, align: table.columnStyles[this.col]?.align ?? 'left' }
        : table.columnStyles[this.col]) ?? defaultColumnStyle(table.fontSize);
    const left = table.colEdges[this.col]!;
    const right = table.colEdges[this.col + 1]!;
    const bottom = table.rowEdges[this.row + 1]!;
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
 * A change of a table's grid: its cell text moved or deleted by member commands, then
 * its rules redrawn; revert takes all of it back, the table's own state included.
 */
abstract class TableChange {
  abstract readonly pageIndex: number;
  abstract readonly tableId: string;
  protected saved: EditableTable | null = null;
  private members: CompositeCommand | null = null;
  private swap: RuleSwap | null = null;

  protected finish(
    document: EditorDocument,
    page: PageModel,
    table: EditableTable,
    members: Command[],
  ): void {
    const composite = new CompositeCommand(members);
    try {
      composite.apply(document);
    } catch (error) {
      if (this.saved) restoreTable(table, this.saved);
      throw error;
    }
    this.members = composite;
    this.swap = redrawTableRules(document, page, table);
    page.markDirty();
  }

  revert(document: EditorDocument): void {
    const { page, table } = findEditableTable(document, this.pageIndex, this.tableId);
    if (this.swap) undoRuleSwap(document, page, this.swap);
    this.members?.revert(document);
    if (this.saved) restoreTable(table, this.saved);
    this.swap = null;
    this.members = null;
    page.markDirty();
  }
}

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

/** "modify-table": a row or column added or deleted; the text below or to the right moves with its cells. */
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
    const count = this.op.endsWith('row') ? rows : cols;
    if (!Number.isInteger(this.index) || this.index < 0 || this.index > (adding ? count : count - 1))
      throw new Error(`Table index ${this.index} is out of range`);
    if (!adding && count <= 1) throw new Error('The last row or column cannot be deleted');
    this.saved = copyTable(table);
    const members: Command[] = [];
    const move = (ids: string[], dx: number, dy: number) =>
      ids.forEach((id) => members.push(new MoveTextRunCommand(this.pageIndex, id, dx, dy)));
    const i = this.index;
    if (this.op === 'add-row' || this.op === 'delete-row') {
      const height = adding
        ? (table.rowEdges[0]! - table.rowEdges[rows]!) / rows
        : table.rowEdges[i]! - table.rowEdges[i + 1]!;
      if (!adding)
        for (let c = 0; c < cols; c += 1)
          runsOf(table, i, c).forEach((id) => members.push(new DeleteObjectCommand(this.pageIndex, id)));
      for (let r = adding ? i : i + 1; r < rows; r += 1)
        for (let c = 0; c < cols; c += 1) move(runsOf(table, r, c), 0, adding ? -height : height);
      if (adding) {
        table.rowEdges = [
          ...table.rowEdges.slice(0, i + 1),
          ...table.rowEdges.slice(i).map((edge) => edge - height),
        ];
        table.cellRuns.splice(i, 0, new Array<string | null>(cols).fill(null));
        table.cellExtraRuns.splice(
          i,
          0,
          Array.from({ length: cols }, () => []),
        );
      } else {
        table.rowEdges = [
          ...table.rowEdges.slice(0, i + 1),
          ...table.rowEdges.slice(i + 2).map((edge) => edge + height),
        ];
        table.cellRuns.splice(i, 1);
        table.cellExtraRuns.splice(i, 1);
      }
    } else {
      const width = adding
        ? (table.colEdges[cols]! - table.colEdges[0]!) / cols
        : table.colEdges[i + 1]! - table.colEdges[i]!;
      if (!adding)
        for (let r = 0; r < rows; r += 1)
          runsOf(table, r, i).forEach((id) => members.push(new DeleteObjectCommand(this.pageIndex, id)));
      for (let r = 0; r < rows; r += 1)
        for (let c = adding ? i : i + 1; c < cols; c += 1)
          move(runsOf(table, r, c), adding ? width : -width, 0);
      if (adding) {
        table.colEdges = [
          ...table.colEdges.slice(0, i + 1),
          ...table.colEdges.slice(i).map((edge) => edge + width),
        ];
        for (const row of table.cellRuns) row.splice(i, 0, null);
        for (const row of table.cellExtraRuns) row.splice(i, 0, []);
        const neighbour =
          table.columnStyles[i - 1] ?? table.columnStyles[i] ?? defaultColumnStyle(table.fontSize);
        table.columnStyles.splice(i, 0, structuredClone(neighbour));
      } else {
        table.colEdges = [
          ...table.colEdges.slice(0, i + 1),
          ...table.colEdges.slice(i + 2).map((edge) => edge - width),
        ];
        for (const row of table.cellRuns) row.splice(i, 1);
        for (const row of table.cellExtraRuns) row.splice(i, 1);
        table.columnStyles.splice(i, 1);
      }
    }
    this.finish(document, page, table, members);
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
  | { kind: 'move'; dx: number; dy: number };

const MIN_TRACK = 8;

/** How far text aligned `align` moves when its cell's left edge moves by `left` and its right edge by `right`. */
function followShift(align: 'left' | 'center' | 'right', left: number, right: number): number {
  if (align === 'right') return right;
  if (align === 'center') return (left + right) / 2;
  return left;
}

/** "resize-table": one edge or track resized (tracks stay at least 8 pt), or the whole table moved; cell text follows its cell. */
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
    this.saved = copyTable(table);
    const rows = rowCount(table);
    const cols = colCount(table);
    // Per column (dx of its left and right edges) and per row (dy of its top and bottom edges).
    const colShift = Array.from({ length: cols }, () => ({ left: 0, right: 0 }));
    const rowShift = Array.from({ length: rows }, () => ({ top: 0, bottom: 0 }));
    const edit = this.edit;
    if (edit.kind === 'move') {
      table.colEdges = table.colEdges.map((edge) => edge + edit.dx);
      table.rowEdges = table.rowEdges.map((edge) => edge + edit.dy);
      colShift.forEach((shift) => Object.assign(shift, { left: edit.dx, right: edit.dx }));
      rowShift.forEach((shift) => Object.assign(shift, { top: edit.dy, bottom: edit.dy }));
    } else if (edit.kind === 'col-edge' || edit.kind === 'col-size') {
      const i = edit.index;
      if (
        !Number.isInteger(i) ||
        i < (edit.kind === 'col-edge' ? 1 : 0) ||
        i > (edit.kind === 'col-edge' ? cols - 1 : cols - 1)
      )
        throw new Error(`Column ${i} cannot be resized`);
      const edges = table.colEdges;
      if (edit.kind === 'col-edge') {
        const delta = Math.min(
          Math.max(edit.delta, edges[i - 1]! + MIN_TRACK - edges[i]!),
          edges[i + 1]! - MIN_TRACK - edges[i]!,
        );
        edges[i] = edges[i]! + delta;
        colShift[i - 1]!.right = delta;
        colShift[i]!.left = delta;
      } else {
        const delta = Math.max(MIN_TRACK, edit.size) - (edges[i + 1]! - edges[i]!);
        for (let e = i + 1; e < edges.length; e += 1) edges[e] = edges[e]! + delta;
        colShift[i]!.right = delta;
        for (let c = i + 1; c < cols; c += 1) colShift[c] = { left: delta, right: delta };
      }
    } else {
      const i = edit.index;
      if (!Number.isInteger(i) || i < (edit.kind === 'row-edge' ? 1 : 0) || i > rows - 1)
        throw new Error(`Row ${i} cannot be resized`);
      const edges = table.rowEdges;
      if (edit.kind === 'row-edge') {
        // Edges run top to bottom with falling y: the row above keeps 8 pt below its top, the row below above its bottom.
        const delta = Math.max(
          Math.min(edit.delta, edges[i - 1]! - MIN_TRACK - edges[i]!),
          edges[i + 1]! + MIN_TRACK - edges[i]!,
        );
        edges[i] = edges[i]! + delta;
        rowShift[i - 1]!.bottom = delta;
        rowShift[i]!.top = delta;
      } else {
        const delta = Math.max(MIN_TRACK, edit.size) - (edges[i]! - edges[i + 1]!);
        for (let e = i + 1; e < edges.length; e += 1) edges[e] = edges[e]! - delta;
        rowShift[i]!.bottom = -delta;
        for (let r = i + 1; r < rows; r += 1) rowShift[r] = { top: -delta, bottom: -delta };
      }
    }
    const members: Command[] = [];
    for (let r = 0; r < rows; r += 1)
      for (let c = 0; c < cols; c += 1) {
        const align =
          (r === 0 && table.headerStyle ? table.headerStyle : table.columnStyles[c])?.align ?? 'left';
        // Text keeps its offset from its row's bottom, where the baseline is measured from.
        const dx = followShift(align, colShift[c]!.left, colShift[c]!.right);
        const dy = rowShift[r]!.bottom;
        if (Math.abs(dx) < 1e-9 && Math.abs(dy) < 1e-9) continue;
        for (const id of runsOf(table, r, c))
          members.push(new MoveTextRunCommand(this.pageIndex, id, dx, dy));
      }
    this.finish(document, page, table, members);
  }

  describe(): string {
    return translate('pdfTextEditor.table.resizeLabel', 'Resize table');
  }
}
