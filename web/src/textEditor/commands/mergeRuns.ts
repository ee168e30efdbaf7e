import { translate } from '../../i18n/translate';
import type { Command } from './command';
import type { EditorDocument } from '../model/editorDocument';
import { buildParagraph } from '../model/paragraphs';
import type { TextRun } from '../model/types';
import { lineFromSlot } from './ungroupParagraph';

/** A run's lines: its slots, or the run itself as one line with its pieces. */
const linesOf = (run: TextRun): TextRun[] =>
  run.paragraphLineSlots.length > 0
    ? run.paragraphLineSlots.map((slot, i) => lineFromSlot(run, slot, i))
    : [run];

/**
 * "merge-runs": runs of a page become one paragraph, top line first, represented by
 * the topmost run. Only the model changes; the page's objects stay as they are.
 */
export class MergeRunsCommand implements Command {
  readonly type = 'merge-runs';
  private previous: TextRun[] | null = null;

  constructor(
    readonly pageIndex: number,
    readonly runIds: readonly string[],
  ) {}

  apply(document: EditorDocument): void {
    const page = document.page(this.pageIndex);
    const runs = this.runIds.map((id) => {
      const run = page.findRun(id);
      if (!run) throw new Error(`Text run ${id} not found on page ${this.pageIndex + 1}`);
      return run;
    });
    const members = [...new Set(runs)];
    if (members.length < 2) throw new Error('Merging needs two text runs or more');
    const sorted = members.sort((p, q) => q.matrix.f - p.matrix.f || p.matrix.e - q.matrix.e);
    const top = sorted[0]!;
    const merged = buildParagraph(sorted.flatMap(linesOf));
    merged.id = top.id;
    merged.locked = top.locked;
    merged.dirty = true;
    merged.charStartsX = [];
    merged.charEndsX = [];
    merged.charPositionsKey = '';
    const gone = new Set(sorted);
    this.previous = page.runs;
    page.setRuns(page.runs.flatMap((run) => (run === top ? [merged] : gone.has(run) ? [] : [run])));
    page.bumpRevision();
  }

  revert(document: EditorDocument): void {
    if (!this.previous) return;
    const page = document.page(this.pageIndex);
    page.setRuns(this.previous);
    this.previous = null;
    page.bumpRevision();
  }

  describe(): string {
    return translate('pdfTextEditor.history.merge', 'Merge {{count}} runs into a paragraph', {
      count: this.runIds.length,
    });
  }
}
