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
    const left = table.colEdges[0]!;
    const right = table.colEdges[table.colEdges.length - 1]!;
    const top = table.rowEdges[0]!;
    const bottom = table.rowEdges[table.rowEdges.length - 1]!;
    for (const y of table.rowEdges) {
      const drawn = rect(document, page, table, {
        x: left - half,
        y: y - half,
        width: right - left + 2 * half,
        height: table.lineWidth,
      });
      if (!drawn) continue;
      horizontal.push(drawn.pathPtr);
      rules.push(drawn);
    }
    for (const x of table.colEdges) {
      const drawn = rect(document, page, table, {
        x: x - half,
        y: bottom - half,
        width: table.lineWidth,
        height: top - bottom + 2 * half,
      });
      if (!drawn) continue;
      vertical.push(drawn.pathPtr);
      rules.push(drawn);
    }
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
