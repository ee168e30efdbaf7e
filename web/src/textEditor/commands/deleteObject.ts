import type { Command } from './command';
import type { EditorDocument } from '../model/editorDocument';
import type { TextRun } from '../model/types';
import { EditJournal } from '../plans/editJournal';
import { pageAndRun, removeRunObjects } from './runEdit';

/** "delete-object": a run's objects leave the page (or their form object) and the run leaves the model. */
export class DeleteObjectCommand implements Command {
  readonly type = 'delete-object';
  private journal: EditJournal | null = null;
  private removed: { run: TextRun; index: number } | null = null;

  constructor(
    readonly pageIndex: number,
    readonly runId: string,
  ) {}

  apply(document: EditorDocument): void {
    const { page, run } = pageAndRun(document, this.pageIndex, this.runId);
    const journal = new EditJournal(document, page);
    journal.remember(run);
    removeRunObjects(document, journal, run);
    this.journal = journal;
    const index = page.runs.indexOf(run);
    page.setRuns(page.runs.filter((other) => other !== run));
    this.removed = { run, index };
    page.markDirty();
    page.markNeedsGenerate();
  }

  revert(document: EditorDocument): void {
    const removed = this.removed;
    if (!removed) return;
    const page = document.page(this.pageIndex);
    this.journal?.undo(removed.run);
    const runs = [...page.runs];
    runs.splice(Math.min(removed.index, runs.length), 0, removed.run);
    page.setRuns(runs);
    this.journal = null;
    this.removed = null;
    page.markDirty();
    page.markNeedsGenerate();
  }
}
