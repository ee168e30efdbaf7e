import type { Command } from './command';
import type { EditorDocument } from '../model/editorDocument';
import type { EditJournal } from '../plans/editJournal';
import { journalForRun, pageAndRun, shiftRunModel, touchRun, undoRunJournal } from './runEdit';

/** "move-text-run": every object of the run and its model move by (dx, dy) points. */
export class MoveTextRunCommand implements Command {
  readonly type = 'move-text-run';
  private journal: EditJournal | null = null;

  constructor(
    readonly pageIndex: number,
    readonly runId: string,
    readonly dx: number,
    readonly dy: number,
  ) {}

  apply(document: EditorDocument): void {
    const { page, run } = pageAndRun(document, this.pageIndex, this.runId);
    const { journal, leaves } = journalForRun(document, page, run);
    this.journal = journal;
    for (const object of leaves) journal.move(object, this.dx, this.dy);
    shiftRunModel(run, this.dx, this.dy);
    touchRun(page, run);
  }

  revert(document: EditorDocument): void {
    undoRunJournal(document, this.pageIndex, this.runId, this.journal);
    this.journal = null;
  }
}
