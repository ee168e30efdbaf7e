import type { EditorDocument } from '../model/editorDocument';
import { objectMatrix } from '../model/engineReads';
import type { Rect } from '../model/geometry';
import type { PageModel } from '../model/pageModel';
import type { Colour, RuleOrFill } from '../model/types';
import { setMatrix } from '../commands/runEdit';
import { pageIndexOf } from '../plans/editJournal';
import type { EditableTable, RowFill } from './editableTable';

/**
 * Every change a table edit makes to its row fills, so that revert can put the page's
 * objects and fill list back exactly: fills painted, fills removed (with their place in
 * the page's object list, since a fill must stay behind the text) and fills refitted.
 */
export class FillChanges {
  private readonly pageFills: RuleOrFill[];
  private readonly added: number[] = [];
  private readonly removed: { object: number; index: number }[] = [];
  private readonly matrices = new Map<number, ReturnType<typeof objectMatrix>>();

  constructor(
    private readonly document: EditorDocument,
    private readonly page: PageModel,
  ) {
    this.pageFills = [...page.fills];
  }

  /** A new fill rectangle behind everything on the page; null when the engine cannot put it there. */
  paint(rect: Rect, colour: Colour, row: number): RowFill | null {
    const engine = this.document.engine;
    // Appended on top, a fill would hide the row's text: without a place behind it there is no fill.
    if (typeof engine.FPDFPage_InsertObjectAtIndex !== 'function') return null;
    const path = engine.FPDFPageObj_CreateNewRect(rect.x, rect.y, rect.width, rect.height);
    if (!path) return null;
    engine.FPDFPageObj_SetFillColor(path, colour.r, colour.g, colour.b, colour.a);
    engine.FPDFPath_SetDrawMode(path, 1, false);
    if (!engine.FPDFPage_InsertObjectAtIndex(this.page.handle, path, 0)) {
      engine.FPDFPageObj_Destroy(path);
      return null;
    }
    this.added.push(path);
    this.page.setFills([...this.page.fills, { ...rect, pathPtr: path, thickness: 0, colour: { ...colour } }]);
    return { row, fillPtr: path, rect: { ...rect }, colour: { ...colour } };
  }

  remove(fill: RowFill): void {
    const index = pageIndexOf(this.document, this.page, fill.fillPtr);
    if (index < 0 || !this.document.engine.FPDFPage_RemoveObject(this.page.handle, fill.fillPtr)) return;
    this.removed.push({ object: fill.fillPtr, index });
    this.page.setFills(this.page.fills.filter((known) => known.pathPtr !== fill.fillPtr));
  }

  /** Moves and stretches a fill so that `fill.rect` becomes `next`. */
  refit(fill: RowFill, next: Rect): void {
    const from = fill.rect;
    if (!(from.width > 0) || !(from.height > 0)) return;
    const sx = next.width / from.width;
    const sy = next.height / from.height;
    const e = next.x - from.x * sx;
    const f = next.y - from.y * sy;
    if (Math.abs(sx - 1) < 1e-9 && Math.abs(sy - 1) < 1e-9 && Math.abs(e) < 1e-9 && Math.abs(f) < 1e-9)
      return;
    if (!this.matrices.has(fill.fillPtr))
      this.matrices.set(fill.fillPtr, objectMatrix(this.document.memory, fill.fillPtr));
    this.document.engine.FPDFPageObj_Transform(fill.fillPtr, sx, 0, 0, sy, e, f);
    fill.rect = { ...next };
    this.page.setFills(
      this.page.fills.map((known) => (known.pathPtr === fill.fillPtr ? { ...known, ...next } : known)),
    );
  }

  undo(): void {
    const engine = this.document.engine;
    for (const object of this.added)
      if (engine.FPDFPage_RemoveObject(this.page.handle, object)) engine.FPDFPageObj_Destroy(object);
    for (const { object, index } of [...this.removed].reverse())
      if (!engine.FPDFPage_InsertObjectAtIndex(this.page.handle, object, index))
        engine.FPDFPage_InsertObject(this.page.handle, object);
    for (const [object, matrix] of this.matrices) setMatrix(this.document, object, matrix);
    this.page.setFills(this.pageFills);
  }
}

/** The rectangle of a row's fill after the table's edges moved: same place inside its row, stretched with it. */
export function refittedRect(
  rect: Rect,
  before: Pick<EditableTable, 'colEdges' | 'rowEdges'>,
  beforeRow: number,
  after: Pick<EditableTable, 'colEdges' | 'rowEdges'>,
  afterRow: number,
): Rect {
  const span = (edges: readonly number[]) => edges[edges.length - 1]! - edges[0]!;
  const sx = span(before.colEdges) > 0 ? span(after.colEdges) / span(before.colEdges) : 1;
  const oldBottom = before.rowEdges[beforeRow + 1]!;
  const oldHeight = before.rowEdges[beforeRow]! - oldBottom;
  const newBottom = after.rowEdges[afterRow + 1]!;
  const newHeight = after.rowEdges[afterRow]! - newBottom;
  const sy = oldHeight > 0 ? newHeight / oldHeight : 1;
  return {
    x: after.colEdges[0]! + (rect.x - before.colEdges[0]!) * sx,
    width: rect.width * sx,
    y: newBottom + (rect.y - oldBottom) * sy,
    height: rect.height * sy,
  };
}

/** The colour a row added at `index` takes: the row two above's, so stripes continue; else the nearest filled row's. */
export function stripeColour(fills: readonly RowFill[], index: number): Colour | null {
  if (fills.length === 0) return null;
  if (index >= 2) {
    const twoAbove = fills.find((fill) => fill.row === index - 2);
    return twoAbove ? { ...twoAbove.colour } : null;
  }
  const nearest = [...fills].sort((p, q) => Math.abs(p.row - index) - Math.abs(q.row - index))[0]!;
  return { ...nearest.colour };
}
