import { translate } from '../../i18n/translate';
import type { Command } from '../commands/command';
import { pageAndRun, pointRunAtNewObjects, removeRunObjects, touchRun } from '../commands/runEdit';
import type { EditorDocument } from '../model/editorDocument';
import { objectBox } from '../model/engineReads';
import type { Rect } from '../model/geometry';
import type { PageModel } from '../model/pageModel';
import { BLACK, leafObjects, type Colour, type TextRun } from '../model/types';
import { EditJournal } from '../plans/editJournal';
import type { PlanContext } from '../plans/planContext';
import { shadedRow, type TableColours } from './colourSampling';
import {
  colCount,
  defaultColumnStyle,
  findEditableTable,
  rowCount,
  tableBounds,
  type EditableTable,
} from './editableTable';
import { redrawTableRules, undoRuleSwap, type RuleSwap } from './tableRules';

const IMAGE_OBJECT = 3;
const COVER_MARGIN = 3;
const MIN_SIZE = 4;
const MAX_SIZE = 72;
const MIN_STRETCH = 0.4;
const MAX_STRETCH = 2.5;

const clamp = (value: number, low: number, high: number) => Math.min(high, Math.max(low, value));

const overlaps = (p: Rect, q: Rect) =>
  p.x < q.x + q.width && q.x < p.x + p.width && p.y < q.y + q.height && q.y < p.y + p.height;

/** The place just above the top-most image under the table: the scan's picture stays below the rebuild. */
function aboveTopImage(document: EditorDocument, page: PageModel, bounds: Rect): number {
  const engine = document.engine;
  for (let i = engine.FPDFPage_CountObjects(page.handle) - 1; i >= 0; i -= 1) {
    const object = engine.FPDFPage_GetObject(page.handle, i);
    if (engine.FPDFPageObj_GetType(object) !== IMAGE_OBJECT) continue;
    const box = objectBox(document.memory, object);
    if (box && overlaps({ x: box[0], y: box[1], width: box[2] - box[0], height: box[3] - box[1] }, bounds))
      return i + 1;
  }
  return 0;
}

function paintAt(document: EditorDocument, page: PageModel, rect: Rect, colour: Colour, index: number) {
  const engine = document.engine;
  const path = engine.FPDFPageObj_CreateNewRect(rect.x, rect.y, rect.width, rect.height);
  if (!path) return 0;
  engine.FPDFPageObj_SetFillColor(path, colour.r, colour.g, colour.b, 255);
  engine.FPDFPath_SetDrawMode(path, 1, false);
  if (!engine.FPDFPage_InsertObjectAtIndex(page.handle, path, index)) {
    engine.FPDFPageObj_Destroy(path);
    return 0;
  }
  return path;
}

/** The runs of each cell, with the cell they are in. */
function cellRunsOf(table: EditableTable): { id: string; row: number; col: number }[] {
  const seen = new Set<string>();
  const found: { id: string; row: number; col: number }[] = [];
  table.cellRuns.forEach((cells, row) =>
    cells.forEach((first, col) => {
      for (const id of first ? [first, ...(table.cellExtraRuns[row]?.[col] ?? [])] : []) {
        if (seen.has(id)) continue;
        seen.add(id);
        found.push({ id, row, col });
      }
    }),
  );
  return found;
}

/**
 * "materialise-table": a table of recognised text over a scanned picture becomes real
 * vector content. The picture under the table is painted over in the paper's colour
 * (shaded rows keep their shade), every cell's invisible text is drawn visibly in the
 * cell's ink, stretched over the box the print filled, and the table gets drawn rules.
 */
export class MaterialiseTableCommand implements Command {
  readonly type = 'materialise-table';
  private saved: EditableTable | null = null;
  private painted: number[] = [];
  private journals: { runId: string; journal: EditJournal }[] = [];
  private forms: EditJournal | null = null;
  private swap: RuleSwap | null = null;
  /** Form objects the cell text was taken out of. */
  private emptied: number[] = [];

  constructor(
    private readonly context: PlanContext,
    readonly pageIndex: number,
    readonly tableId: string,
    readonly colours: TableColours,
  ) {}

  apply(document: EditorDocument): void {
    const { page, table } = findEditableTable(document, this.pageIndex, this.tableId);
    if (typeof document.engine.FPDFPage_InsertObjectAtIndex !== 'function')
      throw new Error(
        translate(
          'pdfTextEditor.table.rebuildUnavailable',
          'Rebuilding scanned tables is unavailable in this PDF engine.',
        ),
      );
    if (!table.scanned) throw new Error(`Table ${table.id} is not a scanned table`);
    this.saved = structuredClone(table);
    try {
      this.paintBackground(document, page, table);
      for (const { id, row, col } of cellRunsOf(table)) this.redrawRun(document, page, table, id, row, col);
      this.dropEmptiedForms(document, page);
    } catch (error) {
      this.revert(document);
      throw error;
    }
    table.ruled = true;
    table.scanned = false;
    table.lineColor = { ...this.colours.rule };
    this.swap = redrawTableRules(document, page, table);
    page.markDirty();
    page.markNeedsGenerate();
  }

  private paintBackground(document: EditorDocument, page: PageModel, table: EditableTable): void {
    const bounds = tableBounds(table);
    let index = aboveTopImage(document, page, bounds);
    const { background, rows } = this.colours;
    const cover = paintAt(
      document,
      page,
      {
        x: bounds.x - COVER_MARGIN,
        y: bounds.y - COVER_MARGIN,
        width: bounds.width + 2 * COVER_MARGIN,
        height: bounds.height + 2 * COVER_MARGIN,
      },
      background,
      index,
    );
    if (!cover) throw new Error('The engine could not paint over the scanned table');
    this.painted.push(cover);
    for (let r = 0; r < rowCount(table); r += 1) {
      const shade = rows[r];
      if (!shade || !shadedRow(shade, background)) continue;
      const top = table.rowEdges[r]!;
      const bottom = table.rowEdges[r + 1]!;
      const left = table.colEdges[0]!;
      const rect = {
        x: left,
        y: bottom,
        width: table.colEdges[colCount(table)]! - left,
        height: top - bottom,
      };
      const painted = paintAt(document, page, rect, shade, (index += 1));
      if (painted) this.painted.push(painted);
    }
  }

  /** Draws a cell run visibly where the print was, in the cell's ink. */
  private redrawRun(
    document: EditorDocument,
    page: PageModel,
    table: EditableTable,
    runId: string,
    row: number,
    col: number,
  ): void {
    const { run } = pageAndRun(document, this.pageIndex, runId);
    const box = run.bounds;
    if (!(box.width > 0) || !(box.height > 0) || run.text.trim() === '') return;
    const journal = new EditJournal(document, page);
    journal.remember(run);
    this.journals.push({ runId, journal });
    const containers = leafObjects(run).map((leaf) => leaf.container);
    removeRunObjects(document, journal, run);
    this.emptied.push(...containers.filter(Boolean));
    const style =
      (row === 0 && table.headerStyle ? table.headerStyle : table.columnStyles[col]) ??
      defaultColumnStyle(table.fontSize);
    const fill = this.colours.inks[row]?.[col] ?? { ...BLACK };
    const fontSize = clamp(box.height / 0.72, MIN_SIZE, MAX_SIZE);
    const text = run.text.replace(/\s*\n\s*/g, ' ');
    const created = this.context.writer.emit({
      page,
      text,
      x: box.x,
      y: run.matrix.f,
      fontSize,
      fill,
      renderMode: 0,
      originalFont: 0,
      fallbackFamily: style.family,
    });
    journal.addCreated(created);
    if (created.length === 0) throw new Error(`The text of ${run.id} could not be drawn`);
    this.stretchOver(document, created, box);
    this.updateRun(run, created, fill, fontSize, style.family, text);
    touchRun(page, run);
  }

  /** Stretches the drawn text so its box becomes the box the print filled. */
  private stretchOver(document: EditorDocument, objects: number[], target: Rect): void {
    const boxes = objects.map((object) => objectBox(document.memory, object)).filter((box) => box !== null);
    if (boxes.length === 0) return;
    const left = Math.min(...boxes.map((box) => box[0]));
    const bottom = Math.min(...boxes.map((box) => box[1]));
    const width = Math.max(...boxes.map((box) => box[2])) - left;
    const height = Math.max(...boxes.map((box) => box[3])) - bottom;
    if (!(width > 0) || !(height > 0)) return;
    const sx = clamp(target.width / width, MIN_STRETCH, MAX_STRETCH);
    const sy = clamp(target.height / height, MIN_STRETCH, MAX_STRETCH);
    for (const object of objects)
      document.engine.FPDFPageObj_Transform(
        object,
        sx,
        0,
        0,
        sy,
        target.x - sx * left,
        target.y - sy * bottom,
      );
  }

  private updateRun(
    run: TextRun,
    created: number[],
    fill: Colour,
    fontSize: number,
    family: string,
    text: string,
  ): void {
    run.text = text;
    run.renderMode = 0;
    run.fill = { ...fill };
    run.fontSize = fontSize;
    run.fontId = `base14:${family}`;
    pointRunAtNewObjects(run, created);
    run.scanEdit = null;
  }

  /** Form objects that held nothing but the recognised text would be left as empty shells. */
  private dropEmptiedForms(document: EditorDocument, page: PageModel): void {
    const engine = document.engine;
    const journal = new EditJournal(document, page);
    for (const form of new Set(this.emptied))
      if (engine.FPDFFormObj_CountObjects(form) === 0) journal.remove(form, 0, null);
    this.forms = journal;
  }

  revert(document: EditorDocument): void {
    const { page, table } = findEditableTable(document, this.pageIndex, this.tableId);
    if (this.swap) undoRuleSwap(document, page, this.swap);
    this.swap = null;
    this.forms?.undo();
    this.forms = null;
    for (const { runId, journal } of [...this.journals].reverse()) {
      const run = page.findRun(runId);
      journal.undo(run);
      if (run) touchRun(page, run);
    }
    this.journals = [];
    this.emptied = [];
    const engine = document.engine;
    for (const object of this.painted)
      if (engine.FPDFPage_RemoveObject(page.handle, object)) engine.FPDFPageObj_Destroy(object);
    this.painted = [];
    if (this.saved) Object.assign(table, structuredClone(this.saved));
    page.markDirty();
    page.markNeedsGenerate();
  }

  describe(): string {
    return translate('pdfTextEditor.table.rebuildLabel', 'Rebuild scanned table');
  }
}
