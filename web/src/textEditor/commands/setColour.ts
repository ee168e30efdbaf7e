import type { Command } from './command';
import type { EditorDocument } from '../model/editorDocument';
import { fillOrBlack } from '../model/engineReads';
import type { Colour } from '../model/types';
import type { EditJournal } from '../plans/editJournal';
import { setFill } from '../writer/engineObjects';
import { journalForRun, pageAndRun, touchRun } from './runEdit';

/** "set-colour": the fill of every object of a run. */
export class SetColourCommand implements Command {
  readonly type = 'set-colour';
  private journal: EditJournal | null = null;
  private previous: Array<[number, Colour]> = [];

  constructor(
    readonly pageIndex: number,
    readonly runId: string,
    readonly nextFill: Colour,
  ) {}

  apply(document: EditorDocument): void {
    const { page, run } = pageAndRun(document, this.pageIndex, this.runId);
    const { journal, leaves } = journalForRun(document, page, run);
    this.journal = journal;
    this.previous = leaves.map((object) => [object, fillOrBlack(document.memory, object)]);
    for (const object of leaves) setFill(document, object, this.nextFill);
    run.fill = { ...this.nextFill };
    touchRun(page, run);
  }

  revert(document: EditorDocument): void {
    const { page, run } = pageAndRun(document, this.pageIndex, this.runId);
    for (const [object, colour] of this.previous) setFill(document, object, colour);
    this.journal?.undo(run);
    this.journal = null;
    touchRun(page, run);
  }

  coalesceKey(): string {
    return 'set-colour';
  }
}
