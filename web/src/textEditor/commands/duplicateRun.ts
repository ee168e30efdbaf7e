import type { Command } from './command';
import type { EditorDocument } from '../model/editorDocument';
import type { PlanContext } from '../plans/planContext';
import { runFallbackFamily } from '../plans/planContext';
import { PlacedText } from './placedText';
import { pageAndRun } from './runEdit';

const OFFSET = 12;
let duplicated = 0;

/** "duplicate-run": a copy of a run's text, 12 pt right of and below it, in its fallback family. */
export class DuplicateRunCommand implements Command {
  readonly type = 'duplicate-run';
  private readonly placed: PlacedText;

  constructor(
    private readonly context: PlanContext,
    readonly pageIndex: number,
    readonly runId: string,
  ) {
    this.placed = new PlacedText(context);
  }

  get newRunId(): string | null {
    return this.placed.placedRun?.id ?? null;
  }

  apply(document: EditorDocument): void {
    const { page, run } = pageAndRun(document, this.pageIndex, this.runId);
    const count = (duplicated += 1);
    const text = run.text.replace(/\n/g, ' ');
    const x = run.matrix.e + OFFSET;
    const y = run.matrix.f - OFFSET;
    this.placed.place(
      document,
      page,
      {
        text,
        x,
        y,
        fontSize: Math.max(4, run.fontSize),
        fill: { ...run.fill },
        fallbackFamily: runFallbackFamily(this.context, run),
      },
      (object, fontId) => ({
        id: `p${this.pageIndex}-dup-${count}-${object}`,
        text,
        fontId,
        bounds: { ...run.bounds, x: run.bounds.x + OFFSET, y: run.bounds.y - OFFSET },
      }),
    );
  }

  revert(document: EditorDocument): void {
    this.placed.remove(document, document.page(this.pageIndex));
  }
}
