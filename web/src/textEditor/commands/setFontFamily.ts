import type { Command } from './command';
import type { EditorDocument } from '../model/editorDocument';
import type { TextRun } from '../model/types';
import { EditJournal } from '../plans/editJournal';
import type { PlanContext } from '../plans/planContext';
import { lineOrigins } from '../writer/runGeometry';
import { deviceFontUses, editorFontId } from './fallbackFamily';
import { pageAndRun, pointRunAtNewObjects, removeRunObjects, touchRun, undoRunJournal } from './runEdit';

/** The run's lines: from its slots' character ranges, else its text split at line breaks. */
function runLines(run: TextRun): { lines: string[]; origins: { x: number; y: number }[] } {
  const slots = run.paragraphLineSlots;
  if (slots.length > 0)
    return {
      lines: slots.map((slot) => run.text.slice(slot.startChar, slot.endChar).replace(/\n+$/, '')),
      origins: slots.map((slot) => ({ x: slot.matrixE, y: slot.baselineY })),
    };
  const lines = run.text.split('\n');
  return { lines, origins: lineOrigins(run, lines.length, run.paragraphLineHeight || 1.2 * run.fontSize) };
}

/**
 * "set-font-family": the run is drawn again, line by line where it stood, in a
 * built-in face or a loaded device font instead of its own font. When no font can
 * draw any of it, the run stays exactly as it was.
 */
export class SetFontFamilyCommand implements Command {
  readonly type = 'set-font-family';
  private journal: EditJournal | null = null;

  constructor(
    private readonly context: PlanContext,
    readonly pageIndex: number,
    readonly runId: string,
    readonly nextFamily: string,
  ) {}

  apply(document: EditorDocument): void {
    const { page, run } = pageAndRun(document, this.pageIndex, this.runId);
    const writer = this.context.writer;
    const journal = new EditJournal(document, page);
    journal.remember(run);
    removeRunObjects(document, journal, run);
    const { lines, origins } = runLines(run);
    const deviceBefore = deviceFontUses(writer, this.nextFamily);
    const emitted = writer.emitLines(run, page, lines, origins, 0, false, this.nextFamily);
    const created = emitted.flatMap((line) => line.objects);
    journal.addCreated(created);
    if (created.length === 0) {
      journal.undo(run);
      return;
    }
    this.journal = journal;
    const drawn = emitted.filter((line) => line.objects.length > 0);
    const deviceUsed = deviceFontUses(writer, this.nextFamily) > deviceBefore;
    run.fontId = editorFontId(this.nextFamily, deviceUsed);
    // The characters stand elsewhere now; the next position refresh reads them again.
    pointRunAtNewObjects(run, created, {
      ptrs: drawn.map((line) => line.objects[0]!),
      fs: drawn.map((line) => line.origin.y),
    });
    touchRun(page, run);
  }

  revert(document: EditorDocument): void {
    undoRunJournal(document, this.pageIndex, this.runId, this.journal);
    this.journal = null;
  }
}
