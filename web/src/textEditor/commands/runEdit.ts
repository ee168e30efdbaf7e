import type { EditorDocument } from '../model/editorDocument';
import { objectMatrix } from '../model/engineReads';
import type { Matrix } from '../model/geometry';
import type { PageModel } from '../model/pageModel';
import { leafObjects, type TextRun } from '../model/types';
import { EditJournal } from '../plans/editJournal';
import { runEnclosing } from '../plans/planContext';

/** The page and run a command works on; a missing run is the command's failure. */
export function pageAndRun(document: EditorDocument, pageIndex: number, runId: string) {
  const page = document.page(pageIndex);
  const run = page.findRun(runId);
  if (!run) throw new Error(`Text run ${runId} not found on page ${pageIndex + 1}`);
  return { page, run };
}

export function touchRun(page: PageModel, run: TextRun): void {
  run.dirty = true;
  page.markDirty();
  page.markNeedsGenerate();
}

/**
 * Starts a journal for a change of a run's own objects. Objects inside form objects
 * move onto the page first, where a change of them reaches the saved file.
 */
export function journalForRun(document: EditorDocument, page: PageModel, run: TextRun) {
  const journal = new EditJournal(document, page);
  journal.remember(run);
  const enclosing = runEnclosing(document, run);
  const leaves = leafObjects(run).filter((leaf) => journal.editable(leaf.ptr, leaf.container, enclosing));
  return { journal, leaves: leaves.map((leaf) => leaf.ptr) };
}

/** Matrices of objects as they are now, to put back on revert. */
export function captureMatrices(document: EditorDocument, objects: readonly number[]): () => void {
  const saved = objects.map((object) => [object, objectMatrix(document.memory, object)] as const);
  return () => {
    for (const [object, matrix] of saved) setMatrix(document, object, matrix);
  };
}

export function setMatrix(document: EditorDocument, object: number, matrix: Matrix): void {
  const ptr = document.memory.scratch('matrix-set', 24);
  document.memory.setF32(ptr, [matrix.a, matrix.b, matrix.c, matrix.d, matrix.e, matrix.f]);
  document.engine.FPDFPageObj_SetMatrix(object, ptr);
}

/** Moves a run's model by (dx, dy): origin, bounds, line baselines and lefts, pieces and character positions. */
export function shiftRunModel(run: TextRun, dx: number, dy: number): void {
  run.matrix = { ...run.matrix, e: run.matrix.e + dx, f: run.matrix.f + dy };
  run.bounds = { ...run.bounds, x: run.bounds.x + dx, y: run.bounds.y + dy };
  run.paragraphMemberFs = run.paragraphMemberFs.map((f) => f + dy);
  run.paragraphLineSlots = run.paragraphLineSlots.map((slot) => ({
    ...slot,
    baselineY: slot.baselineY + dy,
    matrixE: slot.matrixE + dx,
    mergedFromBounds: slot.mergedFromBounds.map((b) => ({ x: b.x + dx, right: b.right + dx })),
  }));
  run.mergedFromBounds = run.mergedFromBounds.map((b) => ({ x: b.x + dx, right: b.right + dx }));
  run.charStartsX = run.charStartsX.map((x) => x + dx);
  run.charEndsX = run.charEndsX.map((x) => x + dx);
}

/** Takes every object of a run off the page (or out of its form) into the journal; on a refusal nothing stays changed. */
export function removeRunObjects(document: EditorDocument, journal: EditJournal, run: TextRun): void {
  const enclosing = runEnclosing(document, run);
  for (const leaf of leafObjects(run)) {
    if (!journal.remove(leaf.ptr, leaf.container, enclosing)) {
      journal.undo(run);
      throw new Error(`The engine refused to remove part of text run ${run.id}`);
    }
  }
}

/** The revert of a command whose every change went through its journal. */
export function undoRunJournal(
  document: EditorDocument,
  pageIndex: number,
  runId: string,
  journal: EditJournal | null,
): void {
  if (!journal) return;
  const { page, run } = pageAndRun(document, pageIndex, runId);
  journal.undo(run);
  touchRun(page, run);
}

/**
 * Points a run whose objects were replaced at the objects now drawing it: it no longer sits in
 * a form, carries no merged or paragraph history, and its characters are read again.
 */
export function pointRunAtNewObjects(
  run: TextRun,
  created: number[],
  members: { ptrs: number[]; fs: number[] } = { ptrs: [], fs: [] },
): void {
  run.fontSubset = false;
  run.pdfiumObjPtr = created[0]!;
  run.containerPtr = 0;
  run.topLevelContainerPtr = 0;
  run.mergedFromPtrs = [];
  run.mergedFromTexts = [];
  run.mergedFromBounds = [];
  run.mergedFromCharStarts = [];
  run.paragraphLineSlots = [];
  run.paragraphSoftStarts = [];
  run.paragraphMemberPtrs = members.ptrs;
  run.paragraphMemberContainers = members.ptrs.map(() => 0);
  run.paragraphMemberFs = members.fs;
  run.paragraphLeafPtrs = created;
  run.paragraphLeafContainers = created.map(() => 0);
  run.charPositionsKey = '';
}
