import { translate } from '../../i18n/translate';
import type { Command } from '../commands/command';
import type { EditorDocument } from '../model/editorDocument';
import type { PageModel } from '../model/pageModel';
import { leafObjects, positionsKey, type LineSlot, type TextRun } from '../model/types';
import { lineOrigins, runRotation } from '../writer/runGeometry';
import { EditJournal, pageIndexOf, placeAt } from './editJournal';
import { editLineInPlace, type LineView } from './lineEdit';
import { fontIdHasChars, lineStyle, runEnclosing, runFallbackFamily, type PlanContext } from './planContext';
import { changedRange, editWordsInPlace, type LinePositions } from './wordEdit';

/** The edit of scanned text (an invisible layer over a scan) plugs in here. */
export interface ScannedTextStrategy {
  applies(run: TextRun): boolean;
  apply(document: EditorDocument, page: PageModel, run: TextRun, next: string, context: PlanContext): void;
  revert(document: EditorDocument, page: PageModel, run: TextRun): void;
}

let scannedStrategy: ScannedTextStrategy | null = null;

export function registerScannedTextStrategy(strategy: ScannedTextStrategy | null): void {
  scannedStrategy = strategy;
}

type Strategy = 'unchanged' | 'scanned' | 'paragraph' | 'append-lines' | 'partial' | 'in-place' | 'overlay';

const isVisibleRun = (run: TextRun) => run.renderMode !== 3;

function lineOfRun(run: TextRun): LineView {
  const hasPieces = run.mergedFromPtrs.length > 0;
  return {
    text: run.text,
    ptrs: hasPieces ? [...run.mergedFromPtrs] : [run.pdfiumObjPtr],
    texts: hasPieces ? [...run.mergedFromTexts] : [run.text],
    bounds: hasPieces
      ? run.mergedFromBounds.map((b) => ({ ...b }))
      : [{ x: run.bounds.x, right: run.bounds.x + run.bounds.width }],
    starts: hasPieces ? [...run.mergedFromCharStarts] : [0],
    container: run.containerPtr,
    fontId: run.fontId,
    fontSize: run.fontSize,
    subset: run.fontSubset,
    baseline: run.matrix.f,
  };
}

/** The run's glyph origins for [from, to) of its text, while they were taken for its current text. */
function positionsOf(run: TextRun, from: number, to: number): LinePositions | null {
  if (!run.charPositionsKey || run.charPositionsKey !== positionsKey(run)) return null;
  if (run.charStartsX.length < to) return null;
  return { starts: run.charStartsX.slice(from, to), ends: run.charEndsX.slice(from, to) };
}

function lineOfSlot(run: TextRun, slot: LineSlot): LineView {
  return {
    text: run.text.slice(slot.startChar, slot.endChar),
    ptrs: [...slot.mergedFromPtrs],
    texts: [...slot.mergedFromTexts],
    bounds: slot.mergedFromBounds.map((b) => ({ ...b })),
    starts: [...slot.mergedFromCharStarts],
    container: slot.containerPtr,
    fontId: slot.fontId,
    fontSize: slot.fontSize,
    subset: slot.fontSubset,
    baseline: slot.baselineY,
  };
}

const newlines = (text: string) => text.split('\n').length - 1;

/** "edit-text": puts a run's new text on the page by the plan that keeps most of the original. */
export class EditTextCommand implements Command {
  readonly type = 'edit-text';
  private previousText: string | null = null;
  private journal: EditJournal | null = null;
  private used: Strategy = 'unchanged';
  private static rewritten = new WeakSet<TextRun>();

  constructor(
    private readonly context: PlanContext,
    readonly pageIndex: number,
    readonly runId: string,
    readonly nextText: string,
  ) {}

  get strategy(): Strategy {
    return this.used;
  }

  get textBefore(): string | null {
    return this.previousText;
  }

  apply(document: EditorDocument): void {
    const page = document.page(this.pageIndex);
    const run = page.findRun(this.runId);
    if (!run) throw new Error(`Text run ${this.runId} not found on page ${this.pageIndex + 1}`);
    this.previousText ??= run.text;
    if (this.previousText === this.nextText) {
      this.used = 'unchanged';
      return;
    }
    if (scannedStrategy?.applies(run)) {
      scannedStrategy.apply(document, page, run, this.nextText, this.context);
      this.used = 'scanned';
      this.touch(page, run);
      return;
    }
    const journal = new EditJournal(document, page);
    journal.remember(run);
    this.journal = journal;
    this.used =
      this.paragraphPlan(document, page, run, journal) ??
      this.appendLines(page, run, journal) ??
      this.partialPlan(document, page, run, journal) ??
      this.fullRewrite(document, page, run, journal);
    this.touch(page, run);
  }

  revert(document: EditorDocument): void {
    if (this.used === 'unchanged') return;
    const page = document.page(this.pageIndex);
    const run = page.findRun(this.runId);
    if (!run) throw new Error(`Text run ${this.runId} not found on page ${this.pageIndex + 1}`);
    if (this.used === 'scanned') scannedStrategy?.revert(document, page, run);
    else this.journal?.undo(run);
    this.journal = null;
    this.touch(page, run);
  }

  coalesceKey(): string {
    return `edit-text:${this.pageIndex}:${this.runId}`;
  }

  /** Joins an earlier edit of this run that only broke lines, when this one starts from its result. */
  coalesceIgnoresTimeWindow(previous: Command): boolean {
    if (
      !(previous instanceof EditTextCommand) ||
      previous.runId !== this.runId ||
      previous.pageIndex !== this.pageIndex
    )
      return false;
    const before = previous.textBefore;
    const onlyBreaks =
      before !== null &&
      previous.nextText.includes('\n') &&
      previous.nextText.replace(/\n/g, '') === before.replace(/\n/g, '');
    return onlyBreaks && (this.previousText ?? this.currentTextHint) === previous.nextText;
  }

  /** Before apply, the text this command starts from is the run's current text; the store passes it here. */
  currentTextHint: string | null = null;

  describe(): string {
    return translate('pdfTextEditor.history.typeInto', 'Type into {{run}}', { run: this.runId });
  }

  private touch(page: PageModel, run: TextRun): void {
    run.dirty = true;
    page.markDirty();
    page.markNeedsGenerate();
  }

  private paragraphPlan(
    document: EditorDocument,
    page: PageModel,
    run: TextRun,
    journal: EditJournal,
  ): Strategy | null {
    const slots = run.paragraphLineSlots;
    if (slots.length < 2 || runRotation(run) || !isVisibleRun(run)) return null;
    const previous = this.previousText ?? run.text;
    if (newlines(previous) !== newlines(this.nextText)) return null;
    const { prefix, suffix } = changedRange(previous, this.nextText);
    const slotIndex = slots.findIndex(
      (slot) => prefix >= slot.startChar && previous.length - suffix <= slot.endChar,
    );
    const slot = slots[slotIndex];
    if (!slot) return null;
    const nextLines = this.nextText.split('\n');
    const nextLine = nextLines[slotIndex] ?? '';
    const line = lineOfSlot(run, slot);
    const edited = this.editLine(document, page, run, journal, line, slot.startChar, nextLine);
    if (!edited) return null;
    let offset = 0;
    run.paragraphLineSlots = slots.map((other, i) => {
      const text = nextLines[i] ?? '';
      const updated =
        i === slotIndex
          ? {
              ...other,
              mergedFromPtrs: edited.ptrs,
              mergedFromTexts: edited.texts,
              mergedFromBounds: edited.bounds,
              mergedFromCharStarts: edited.starts,
            }
          : other;
      const moved = { ...updated, startChar: offset, endChar: offset + text.length };
      offset += text.length + 1;
      return moved;
    });
    run.text = this.nextText;
    const first = run.paragraphLineSlots[0] as LineSlot;
    run.mergedFromPtrs = [...first.mergedFromPtrs];
    run.mergedFromTexts = [...first.mergedFromTexts];
    run.mergedFromBounds = first.mergedFromBounds.map((b) => ({ ...b }));
    run.mergedFromCharStarts = [...first.mergedFromCharStarts];
    run.paragraphLeafPtrs = run.paragraphLineSlots.flatMap((s) => s.mergedFromPtrs);
    run.paragraphLeafContainers = run.paragraphLineSlots.flatMap((s) =>
      s.mergedFromPtrs.map(() => s.containerPtr),
    );
    this.fitBounds(
      page,
      run,
      run.paragraphLineSlots.flatMap((s) => s.mergedFromBounds),
    );
    return 'paragraph';
  }

  /** Lines typed after a paragraph's last line are drawn below it; the paragraph's own lines stay untouched. */
  private appendLines(page: PageModel, run: TextRun, journal: EditJournal): Strategy | null {
    const slots = run.paragraphLineSlots;
    const previous = this.previousText ?? run.text;
    if (
      slots.length < 1 ||
      runRotation(run) ||
      !isVisibleRun(run) ||
      !this.nextText.startsWith(`${previous}\n`)
    )
      return null;
    const extra = this.nextText.slice(previous.length + 1).split('\n');
    const step = run.paragraphLineHeight || 1.2 * run.fontSize;
    const lowest = Math.min(...slots.map((slot) => slot.baselineY));
    const left = (slots[0] as LineSlot).matrixE;
    const origins = extra.map((_, i) => ({ x: left, y: lowest - (i + 1) * step }));
    const emitted = this.context.writer.emitLines(
      run,
      page,
      extra,
      origins,
      0,
      false,
      runFallbackFamily(this.context, run),
    );
    let offset = previous.length + 1;
    for (const line of emitted) {
      journal.addCreated(line.objects);
      slots.push({
        startChar: offset,
        endChar: offset + line.text.length,
        baselineY: line.origin.y,
        matrixE: line.origin.x,
        containerPtr: 0,
        fontId: `base14:${runFallbackFamily(this.context, run)}`,
        fontSize: run.fontSize,
        fontSubset: false,
        mergedFromPtrs: [...line.objects],
        mergedFromTexts:
          line.objectTexts.length === line.objects.length
            ? [...line.objectTexts]
            : line.objects.map(() => line.text),
        mergedFromBounds: line.objects.map(() => ({ x: line.origin.x, right: line.origin.x })),
        mergedFromCharStarts: line.objects.map(() => 0),
      });
      run.paragraphLeafPtrs.push(...line.objects);
      run.paragraphLeafContainers.push(...line.objects.map(() => 0));
      if (line.objects[0]) {
        run.paragraphMemberPtrs.push(line.objects[0]);
        run.paragraphMemberContainers.push(0);
        run.paragraphMemberFs.push(line.origin.y);
      }
      run.paragraphSoftStarts.push(false);
      offset += line.text.length + 1;
    }
    run.paragraphLineHeight = step;
    run.text = this.nextText;
    const bottom = lowest - extra.length * step - 0.25 * run.fontSize;
    const top = run.bounds.y + run.bounds.height;
    run.bounds = {
      ...run.bounds,
      y: Math.min(run.bounds.y, bottom),
      height: top - Math.min(run.bounds.y, bottom),
    };
    return 'append-lines';
  }

  private partialPlan(
    document: EditorDocument,
    page: PageModel,
    run: TextRun,
    journal: EditJournal,
  ): Strategy | null {
    if (run.paragraphLineSlots.length > 1 || this.nextText.includes('\n') || run.text.includes('\n'))
      return null;
    if (runRotation(run) || !isVisibleRun(run) || !run.pdfiumObjPtr) return null;
    const edited = this.editLine(document, page, run, journal, lineOfRun(run), 0, this.nextText);
    if (!edited) return null;
    run.text = this.nextText;
    run.mergedFromPtrs = edited.ptrs;
    run.mergedFromTexts = edited.texts;
    run.mergedFromBounds = edited.bounds;
    run.mergedFromCharStarts = edited.starts;
    if (edited.ptrs[0] && !edited.ptrs.includes(run.pdfiumObjPtr)) run.pdfiumObjPtr = edited.ptrs[0];
    this.fitBounds(page, run, edited.bounds);
    return 'partial';
  }

  /** One line's new text: only its changed words redrawn, else the partial plan. */
  private editLine(
    document: EditorDocument,
    page: PageModel,
    run: TextRun,
    journal: EditJournal,
    line: LineView,
    start: number,
    next: string,
  ) {
    const style = lineStyle(this.context, run);
    const writer = this.context.writer;
    const positions = positionsOf(run, start, start + line.text.length);
    return (
      editWordsInPlace(writer, journal, page, line, positions, next, style) ??
      editLineInPlace(
        writer,
        journal,
        page,
        line,
        next,
        style,
        runEnclosing(document, run),
        fontIdHasChars(page),
      )
    );
  }

  private fullRewrite(
    document: EditorDocument,
    page: PageModel,
    run: TextRun,
    journal: EditJournal,
  ): Strategy {
    const writer = this.context.writer;
    const next = this.nextText;
    const singleLine = !next.includes('\n') && !/ {2}/.test(next) && run.paragraphLineSlots.length < 2;
    const inPlaceFont = EditTextCommand.rewritten.has(run) || run.fontId.startsWith('base14:');
    if (isVisibleRun(run) && singleLine && inPlaceFont && run.pdfiumObjPtr && leafObjects(run).length === 1) {
      const object = run.pdfiumObjPtr;
      if (journal.editable(object, run.containerPtr, runEnclosing(document, run))) {
        journal.setText(object, run.text);
        if (writer.commitRunText(run, next)) {
          run.text = next;
          run.containerPtr = 0;
          return 'in-place';
        }
      }
    }
    const family = runFallbackFamily(this.context, run);
    const previous = this.previousText ?? run.text;
    const onPage = run.containerPtr === 0;
    const fontOf = (ptr: number) => (ptr ? document.engine.FPDFTextObj_GetFont(ptr) : 0);
    const allKnown = [...next].every((c) => /\s/u.test(c) || previous.includes(c));
    const leaves = leafObjects(run);
    let originalFont = 0;
    if (onPage && allKnown) {
      const texts =
        run.paragraphLineSlots.length > 0
          ? run.paragraphLineSlots.flatMap((slot) => slot.mergedFromTexts)
          : run.mergedFromTexts;
      const best = leaves
        .map((leaf, i) => ({
          leaf,
          shared: [...new Set(next)].filter((c) => (texts[i] ?? '').includes(c)).length,
        }))
        .sort((p, q) => q.shared - p.shared)[0];
      originalFont = fontOf(best?.leaf.ptr ?? run.pdfiumObjPtr);
    }
    const enclosing = runEnclosing(document, run);
    if (run.coverRectPtr) journal.remove(run.coverRectPtr, 0, null);
    // The new lines are drawn where the old ones were in the page's order, so the page reads as before.
    const at = Math.min(
      ...leaves
        .filter((leaf) => !leaf.container)
        .map((leaf) => pageIndexOf(document, page, leaf.ptr))
        .filter((index) => index >= 0),
    );
    for (const leaf of leaves) journal.remove(leaf.ptr, leaf.container, enclosing);
    const lines = next.split('\n');
    const lineHeight = run.paragraphLineHeight || 1.2 * run.fontSize;
    const origins = lineOrigins(run, lines.length, lineHeight);
    const emitted = writer.emitLines(
      run,
      page,
      lines,
      origins,
      originalFont,
      run.fontSubset && originalFont !== 0,
      family,
    );
    const created = emitted.flatMap((line) => line.objects);
    journal.addCreated(created);
    if (Number.isFinite(at)) placeAt(document, page, created, at);
    const first = created[0] ?? 0;
    run.pdfiumObjPtr = first;
    if (!originalFont) run.fontId = `base14:${family}`;
    run.fontSubset = false;
    run.containerPtr = 0;
    run.topLevelContainerPtr = 0;
    run.text = next;
    run.coverRectPtr = 0;
    run.mergedFromPtrs = [];
    run.mergedFromTexts = [];
    run.mergedFromBounds = [];
    run.mergedFromCharStarts = [];
    run.paragraphMemberPtrs = emitted
      .filter((line) => line.objects.length > 0)
      .map((line) => line.objects[0] as number);
    run.paragraphMemberContainers = run.paragraphMemberPtrs.map(() => 0);
    run.paragraphMemberFs = emitted.filter((line) => line.objects.length > 0).map((line) => line.origin.y);
    run.paragraphLeafPtrs = created;
    run.paragraphLeafContainers = created.map(() => 0);
    if (lines.length > 1) {
      let offset = 0;
      run.paragraphLineSlots = emitted.map((line) => {
        const slot: LineSlot = {
          startChar: offset,
          endChar: offset + line.text.length,
          baselineY: line.origin.y,
          matrixE: line.origin.x,
          containerPtr: 0,
          fontId: run.fontId,
          fontSize: run.fontSize,
          fontSubset: false,
          mergedFromPtrs: [...line.objects],
          mergedFromTexts:
            line.objectTexts.length === line.objects.length
              ? [...line.objectTexts]
              : line.objects.map(() => ''),
          mergedFromBounds: [],
          mergedFromCharStarts: line.objects.map(() => 0),
        };
        offset += line.text.length + 1;
        return slot;
      });
      run.paragraphLineHeight = lineHeight;
      run.paragraphSoftStarts = lines.map(() => false);
    } else {
      run.paragraphLineSlots = [];
      run.paragraphSoftStarts = [];
    }
    if (first) {
      const right = Math.max(...created.map((object) => boxRight(document, object)));
      run.bounds = { ...run.bounds, width: Math.max(run.bounds.width, right - run.bounds.x) };
    } else run.bounds = { ...run.bounds, width: 0 };
    EditTextCommand.rewritten.add(run);
    return 'overlay';
  }

  /** Horizontal bounds follow the pieces; the right edge stays on the page's visible box. */
  private fitBounds(page: PageModel, run: TextRun, bounds: { x: number; right: number }[]): void {
    if (bounds.length === 0) return;
    const left = Math.min(...bounds.map((b) => b.x));
    const limit = page.display.cropLeft + page.display.cropWidth;
    const right = Math.min(limit, Math.max(...bounds.map((b) => b.right)));
    run.bounds = { ...run.bounds, x: left, width: Math.max(0, right - left) };
  }
}

function boxRight(document: EditorDocument, object: number): number {
  const ptr = document.memory.scratch('box-right', 16);
  return document.engine.FPDFPageObj_GetBounds(object, ptr, ptr + 4, ptr + 8, ptr + 12)
    ? document.memory.f32(ptr, 2)
    : Number.NEGATIVE_INFINITY;
}
