import { translate } from '../../i18n/translate';
import { CompositeCommand, type Command } from '../commands/command';
import { DeleteObjectCommand } from '../commands/deleteObject';
import { MoveTextRunCommand } from '../commands/moveTextRun';
import { PlacedText } from '../commands/placedText';
import { shiftRunModel } from '../commands/runEdit';
import type { EditorDocument } from '../model/editorDocument';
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

export type TableOp = 'add-row' | 'delete-row' | 'add-col' | 'delete-col';

const runsOf = (table: EditableTable, row: number, col: number) => {
  const first = table.cellRuns[row]?.[col];
  return first ? [first, ...(table.cellExtraRuns[row]?.[col] ?? [])] : [];
};

/** "modify-table": a row or column added or deleted; the text below or to the right moves with its cells. */
export class ModifyTableCommand implements Command {
  readonly type = 'modify-table';
  private saved: EditableTable | null = null;
  private members: CompositeCommand | null = null;
  private swap: RuleSwap | null = null;

  constructor(
    readonly pageIndex: number,
    readonly tableId: string,
    readonly op: TableOp,
    readonly index: number,
  ) {}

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
    const composite = new CompositeCommand(members);
    try {
      composite.apply(document);
    } catch (error) {
      restoreTable(table, this.saved);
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
