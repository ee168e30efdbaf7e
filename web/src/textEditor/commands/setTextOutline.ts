import type { Command } from './command';
import type { EditorDocument } from '../model/editorDocument';
import { strokeColour, strokeWidth } from '../model/engineReads';
import type { Colour } from '../model/types';
import type { EditJournal } from '../plans/editJournal';
import { journalForRun, pageAndRun, touchRun } from './runEdit';

const FILL = 0;
const FILL_STROKE = 2;

interface ObjectOutline {
  object: number;
  mode: number;
  stroke: Colour | null;
  width: number;
}

/** "set-text-outline": glyph outlines in a colour and width; none returns outlined text to plain fill. */
export class SetTextOutlineCommand implements Command {
  readonly type = 'set-text-outline';
  private journal: EditJournal | null = null;
  private previous: ObjectOutline[] = [];

  constructor(
    readonly pageIndex: number,
    readonly runId: string,
    readonly nextStroke: Colour | null,
    readonly nextWidth: number,
  ) {}

  apply(document: EditorDocument): void {
    const { page, run } = pageAndRun(document, this.pageIndex, this.runId);
    const { journal, leaves } = journalForRun(document, page, run);
    const engine = document.engine;
    this.journal = journal;
    this.previous = leaves.map((object) => ({
      object,
      mode: engine.FPDFTextObj_GetTextRenderMode(object),
      stroke: strokeColour(document.memory, object),
      width: strokeWidth(document.memory, object) ?? 0,
    }));
    const outline = this.nextStroke && this.nextWidth > 0 ? this.nextStroke : null;
    for (const object of leaves) {
      if (outline) {
        engine.FPDFPageObj_SetStrokeColor(object, outline.r, outline.g, outline.b, outline.a);
        engine.FPDFPageObj_SetStrokeWidth(object, this.nextWidth);
        engine.FPDFTextObj_SetTextRenderMode(object, FILL_STROKE);
      } else if ([1, 2].includes(engine.FPDFTextObj_GetTextRenderMode(object))) {
        engine.FPDFTextObj_SetTextRenderMode(object, FILL);
      }
    }
    if (outline) {
      run.renderMode = FILL_STROKE;
      run.stroke = { ...outline };
      run.strokeWidth = this.nextWidth;
    } else if (run.renderMode === 1 || run.renderMode === 2) {
      run.renderMode = FILL;
      run.stroke = null;
      run.strokeWidth = 0;
    }
    touchRun(page, run);
  }

  revert(document: EditorDocument): void {
    const { page, run } = pageAndRun(document, this.pageIndex, this.runId);
    const engine = document.engine;
    for (const { object, mode, stroke, width } of this.previous) {
      if (stroke) engine.FPDFPageObj_SetStrokeColor(object, stroke.r, stroke.g, stroke.b, stroke.a);
      engine.FPDFPageObj_SetStrokeWidth(object, width);
      engine.FPDFTextObj_SetTextRenderMode(object, mode);
    }
    this.journal?.undo(run);
    this.journal = null;
    touchRun(page, run);
  }

  coalesceKey(): string {
    return 'set-text-outline';
  }
}
