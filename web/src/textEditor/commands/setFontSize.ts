import type { Command } from './command';
import type { EditorDocument } from '../model/editorDocument';
import type { TextRun } from '../model/types';
import type { EditJournal } from '../plans/editJournal';
import { captureMatrices, journalForRun, pageAndRun, touchRun } from './runEdit';

function scaleRunModel(run: TextRun, k: number): void {
  const ox = run.matrix.e;
  const oy = run.matrix.f;
  const x = (value: number) => ox + (value - ox) * k;
  const y = (value: number) => oy + (value - oy) * k;
  run.fontSize *= k;
  run.bounds = {
    x: x(run.bounds.x),
    y: y(run.bounds.y),
    width: run.bounds.width * k,
    height: run.bounds.height * k,
  };
  run.paragraphLineHeight *= k;
  run.charSpacingPt *= k;
  run.paragraphMemberFs = run.paragraphMemberFs.map(y);
  run.paragraphLineSlots = run.paragraphLineSlots.map((slot) => ({
    ...slot,
    baselineY: y(slot.baselineY),
    matrixE: x(slot.matrixE),
    fontSize: slot.fontSize * k,
    mergedFromBounds: slot.mergedFromBounds.map((b) => ({ x: x(b.x), right: x(b.right) })),
  }));
  run.mergedFromBounds = run.mergedFromBounds.map((b) => ({ x: x(b.x), right: x(b.right) }));
  run.charStartsX = run.charStartsX.map(x);
  run.charEndsX = run.charEndsX.map(x);
  if (run.wrapWidthPt !== null) run.wrapWidthPt *= k;
}

/** "set-font-size": the run's objects scale about its origin by next / current size. */
export class SetFontSizeCommand implements Command {
  readonly type = 'set-font-size';
  private journal: EditJournal | null = null;
  private restoreMatrices: (() => void) | null = null;

  constructor(
    readonly pageIndex: number,
    readonly runId: string,
    readonly nextSize: number,
  ) {}

  apply(document: EditorDocument): void {
    const { page, run } = pageAndRun(document, this.pageIndex, this.runId);
    if (!(this.nextSize > 0) || !(run.fontSize > 0)) throw new Error('A font size must be above zero');
    const k = this.nextSize / run.fontSize;
    const { journal, leaves } = journalForRun(document, page, run);
    this.journal = journal;
    this.restoreMatrices = captureMatrices(document, leaves);
    const { e: ox, f: oy } = run.matrix;
    for (const object of leaves)
      document.engine.FPDFPageObj_Transform(object, k, 0, 0, k, ox - k * ox, oy - k * oy);
    scaleRunModel(run, k);
    touchRun(page, run);
  }

  revert(document: EditorDocument): void {
    const { page, run } = pageAndRun(document, this.pageIndex, this.runId);
    this.restoreMatrices?.();
    this.journal?.undo(run);
    this.journal = null;
    this.restoreMatrices = null;
    touchRun(page, run);
  }

  coalesceKey(): string {
    return `set-font-size:${this.pageIndex}:${this.runId}`;
  }
}
