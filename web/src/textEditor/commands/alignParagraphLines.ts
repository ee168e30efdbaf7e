import type { Command } from './command';
import type { EditorDocument } from '../model/editorDocument';
import type { LineSlot, TextRun } from '../model/types';
import { EditJournal } from '../plans/editJournal';
import { runEnclosing } from '../plans/planContext';
import { pageAndRun, touchRun, undoRunJournal } from './runEdit';

export type LineAlignMode = 'left' | 'center-h' | 'right';

const MIN_SHIFT = 0.01;

/** A line's horizontal extent, from its pieces. */
function extent(slot: LineSlot): { left: number; right: number } | null {
  if (slot.mergedFromBounds.length === 0) return null;
  return {
    left: Math.min(...slot.mergedFromBounds.map((piece) => piece.x)),
    right: Math.max(...slot.mergedFromBounds.map((piece) => piece.right)),
  };
}

function shiftFor(
  mode: LineAlignMode,
  line: { left: number; right: number },
  all: { left: number; right: number },
) {
  if (mode === 'left') return all.left - line.left;
  if (mode === 'right') return all.right - line.right;
  return (all.left + all.right) / 2 - (line.left + line.right) / 2;
}

function shiftSlot(run: TextRun, slot: LineSlot, dx: number): LineSlot {
  for (let i = slot.startChar; i < slot.endChar && i < run.charStartsX.length; i += 1) {
    run.charStartsX[i] = (run.charStartsX[i] ?? 0) + dx;
    run.charEndsX[i] = (run.charEndsX[i] ?? 0) + dx;
  }
  return {
    ...slot,
    matrixE: slot.matrixE + dx,
    mergedFromBounds: slot.mergedFromBounds.map((piece) => ({ x: piece.x + dx, right: piece.right + dx })),
  };
}

/** "align-paragraph-lines": each line of a paragraph moves sideways to meet the paragraph's left edge, centre or right edge. */
export class AlignParagraphLinesCommand implements Command {
  readonly type = 'align-paragraph-lines';
  private journal: EditJournal | null = null;

  constructor(
    readonly pageIndex: number,
    readonly runId: string,
    readonly mode: LineAlignMode,
  ) {}

  apply(document: EditorDocument): void {
    const { page, run } = pageAndRun(document, this.pageIndex, this.runId);
    const slots = run.paragraphLineSlots;
    if (slots.length < 2) throw new Error(`Text run ${run.id} is not a paragraph of several lines`);
    const extents = slots.map(extent);
    const known = extents.filter((line): line is { left: number; right: number } => line !== null);
    if (known.length === 0) return;
    const all = {
      left: Math.min(...known.map((line) => line.left)),
      right: Math.max(...known.map((line) => line.right)),
    };
    const journal = new EditJournal(document, page);
    journal.remember(run);
    const enclosing = runEnclosing(document, run);
    const nextSlots = slots.map((slot, i) => {
      const line = extents[i];
      const dx = line ? shiftFor(this.mode, line, all) : 0;
      if (Math.abs(dx) < MIN_SHIFT) return slot;
      for (const piece of slot.mergedFromPtrs) {
        if (!journal.editable(piece, slot.containerPtr, enclosing)) {
          journal.undo(run);
          throw new Error(`Part of text run ${run.id} cannot be moved inside its group`);
        }
        journal.move(piece, dx, 0);
      }
      return { ...shiftSlot(run, slot, dx), containerPtr: 0 };
    });
    this.journal = journal;
    const lifted = new Set(
      nextSlots.flatMap((slot, i) =>
        slot !== slots[i] && slots[i]!.containerPtr ? slot.mergedFromPtrs : [],
      ),
    );
    const onPage = (ptrs: number[], containers: number[]) =>
      ptrs.map((ptr, i) => (lifted.has(ptr) ? 0 : (containers[i] ?? run.containerPtr)));
    run.paragraphLeafContainers = onPage(run.paragraphLeafPtrs, run.paragraphLeafContainers);
    run.paragraphMemberContainers = onPage(run.paragraphMemberPtrs, run.paragraphMemberContainers);
    if (lifted.has(run.pdfiumObjPtr)) run.containerPtr = 0;
    run.paragraphLineSlots = nextSlots;
    const moved = nextSlots
      .map(extent)
      .filter((line): line is { left: number; right: number } => line !== null);
    const left = Math.min(...moved.map((line) => line.left));
    const right = Math.max(...moved.map((line) => line.right));
    run.bounds = { ...run.bounds, x: left, width: right - left };
    run.matrix = { ...run.matrix, e: nextSlots[0]!.matrixE };
    touchRun(page, run);
  }

  revert(document: EditorDocument): void {
    undoRunJournal(document, this.pageIndex, this.runId, this.journal);
    this.journal = null;
  }
}
