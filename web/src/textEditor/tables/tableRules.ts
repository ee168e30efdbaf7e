import type { EditorDocument } from '../model/editorDocument';
import type { PageModel } from '../model/pageModel';
import type { RuleOrFill } from '../model/types';
import type { EditableTable } from './editableTable';

/** What drawing a table's rules changed, so that it can be taken back. */
export interface RuleSwap {
  removed: number[];
  added: number[];
  pageRules: RuleOrFill[];
}

function rect(
  document: EditorDocument,
  page: PageModel,
  table: EditableTable,
  box: Omit<RuleOrFill, 'pathPtr' | 'thickness' | 'colour'>,
) {
  const path = document.engine.FPDFPageObj_CreateNewRect(box.x, box.y, box.width, box.height);
  if (!path) return null;
  const { r, g, b } = table.lineColor;
  document.engine.FPDFPageObj_SetFillColor(path, r, g, b, 255);
  document.engine.FPDFPath_SetDrawMode(path, 1, false);
  document.engine.FPDFPage_InsertObject(page.handle, path);
  return { ...box, pathPtr: path, thickness: table.lineWidth, colour: { ...table.lineColor } };
}

/** True when edge `edge` (a row edge or column edge) lies inside a merged cell at track `track` across it. */
function insideMerged(table: EditableTable, edges: 'row' | 'col', edge: number, track: number): boolean {
  return table.cellSpans.some((cells, row) =>
    cells.some((span, col) => {
      if (!span) return false;
      return edges === 'row'
        ? row < edge && edge < row + span.rowSpan && col <= track && track < col + span.colSpan
        : col < edge && edge < col + span.colSpan && row <= track && track < row + span.rowSpan;
    }),
  );
}

/** Consecutive tracks an edge is drawn over, as [first edge, last edge] index pairs. */
function drawnStretches(tracks: number, skip: (track: number) => boolean): [number, number][] {
  const stretches: [number, number][] = [];
  let start: number | null = null;
  for (let t = 0; t <= tracks; t += 1) {
    const drawn = t < tracks && !skip(t);
    if (drawn && start === null) start = t;
    if (!drawn && start !== null) {
      stretches.push([start, t]);
      start = null;
    }
  }
  return stretches;
}

/**
 * Takes the table's previous rule objects off the page and, when it is ruled, draws
 * each edge as a filled rectangle of the line width centred on it.
 */
export function redrawTableRules(document: EditorDocument, page: PageModel, table: EditableTable): RuleSwap {
  const pageRules = [...page.rules];
  const removed = [...table.hLinePtrs, ...table.vLinePtrs].filter((object) =>
    document.engine.FPDFPage_RemoveObject(page.handle, object),
  );
  const gone = new Set([...table.hLinePtrs, ...table.vLinePtrs]);
  const rules = page.rules.filter((rule) => !gone.has(rule.pathPtr));
  const horizontal: number[] = [];
  const vertical: number[] = [];
  if (table.ruled) {
    const half = table.lineWidth / 2;
    const rowCount = table.rowEdges.length - 1;
    const colCount = table.colEdges.length - 1;
    table.rowEdges.forEach((y, k) => {
      for (const [from, to] of drawnStretches(colCount, (c) => insideMerged(table, 'row', k, c))) {
        const left = table.colEdges[from]! - half;
        const drawn = rect(document, page, table, {
          x: left,
          y: y - half,
          width: table.colEdges[to]! + half - left,
          height: table.lineWidth,
        });
        if (!drawn) continue;
        horizontal.push(drawn.pathPtr);
        rules.push(drawn);
      }
    });
    table.colEdges.forEach((x, k) => {
      for (const [from, to] of drawnStretches(rowCount, (r) => insideMerged(table, 'col', k, r))) {
        const bottom = table.rowEdges[to]! - half;
        const drawn = rect(document, page, table, {
          x: x - half,
          y: bottom,
          width: table.lineWidth,
          height: table.rowEdges[from]! + half - bottom,
        });
        if (!drawn) continue;
        vertical.push(drawn.pathPtr);
        rules.push(drawn);
      }
    });
  }
  table.hLinePtrs = horizontal;
  table.vLinePtrs = vertical;
  page.setRules(rules);
  page.markDirty();
  page.markNeedsGenerate();
  return { removed, added: [...horizontal, ...vertical], pageRules };
}

/** Puts the rules back as they were before `swap`; the objects it drew are destroyed. */
export function undoRuleSwap(document: EditorDocument, page: PageModel, swap: RuleSwap): void {
  for (const object of swap.added)
    if (document.engine.FPDFPage_RemoveObject(page.handle, object))
      document.engine.FPDFPageObj_Destroy(object);
  for (const object of swap.removed) document.engine.FPDFPage_InsertObject(page.handle, object);
  page.setRules(swap.pageRules);
  page.markDirty();
  page.markNeedsGenerate();
}
