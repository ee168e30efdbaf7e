import type { Command } from './command';
import type { EditorDocument } from '../model/editorDocument';
import { newTextRun, positionsKey, type LineSlot, type TextRun } from '../model/types';
import { pageAndRun } from './runEdit';

/** What each line keeps of its paragraph; paragraph lists start empty. */
const carried = (run: TextRun) => ({
  pageIndex: run.pageIndex,
  fill: { ...run.fill },
  renderMode: run.renderMode,
  stroke: run.stroke ? { ...run.stroke } : null,
  strokeWidth: run.strokeWidth,
  charSpacingPt: run.charSpacingPt,
  topLevelContainerPtr: run.topLevelContainerPtr,
  tagMarks: run.tagMarks.map((mark) => ({ ...mark })),
  locked: run.locked,
  dirty: run.dirty,
});

/** One line of a paragraph as a run of its own. */
export function lineFromSlot(run: TextRun, slot: LineSlot, index: number): TextRun {
  const text = run.text.slice(slot.startChar, slot.endChar).replace(/\n+$/, '');
  const object = slot.mergedFromPtrs[0] ?? run.paragraphMemberPtrs[index] ?? 0;
  const size = slot.fontSize || run.fontSize;
  const pieces = slot.mergedFromBounds;
  const left = pieces.length > 0 ? Math.min(...pieces.map((piece) => piece.x)) : slot.matrixE;
  const right =
    pieces.length > 0 ? Math.max(...pieces.map((piece) => piece.right)) : left + text.length * size * 0.5;
  const line = newTextRun({
    ...carried(run),
    id: `${run.id}-line-${index}-${object}`,
    text,
    pdfiumObjPtr: object,
    matrix: { ...run.matrix, e: slot.matrixE, f: slot.baselineY },
    bounds: { x: left, y: slot.baselineY - 0.2 * size, width: right - left, height: size },
    fontId: slot.fontId,
    fontSize: size,
    fontSubset: slot.fontSubset,
    containerPtr: slot.containerPtr,
    mergedFromPtrs: [...slot.mergedFromPtrs],
    mergedFromTexts: [...slot.mergedFromTexts],
    mergedFromBounds: pieces.map((piece) => ({ ...piece })),
    mergedFromCharStarts: [...slot.mergedFromCharStarts],
    charStartsX: run.charStartsX.slice(slot.startChar, slot.startChar + text.length),
    charEndsX: run.charEndsX.slice(slot.startChar, slot.startChar + text.length),
  });
  line.charPositionsKey = line.charStartsX.length === text.length ? positionsKey(line) : '';
  return line;
}

/** Lines of a paragraph read without slots: its member objects, one per line of its text. */
function linesFromMembers(run: TextRun): TextRun[] {
  const texts = run.text.split('\n');
  const members = run.paragraphMemberPtrs;
  if (members.length !== texts.length)
    throw new Error(`Paragraph ${run.id} cannot be split: its lines are not known`);
  const step = run.paragraphLineHeight || 1.2 * run.fontSize;
  return texts.map((text, i) => {
    const baseline = run.paragraphMemberFs[i] ?? run.matrix.f - i * step;
    const object = members[i]!;
    return newTextRun({
      ...carried(run),
      id: `${run.id}-line-${i}-${object}`,
      text,
      pdfiumObjPtr: object,
      containerPtr: run.paragraphMemberContainers[i] ?? run.containerPtr,
      matrix: { ...run.matrix, f: baseline },
      bounds: { ...run.bounds, y: baseline - 0.2 * run.fontSize, height: run.fontSize },
      fontId: run.fontId,
      fontSize: run.fontSize,
      fontSubset: run.fontSubset,
    });
  });
}

/** "ungroup-paragraph": a paragraph becomes one run per line; the page's objects stay as they are. */
export class UngroupParagraphCommand implements Command {
  readonly type = 'ungroup-paragraph';
  private replaced: { run: TextRun; index: number; lines: TextRun[] } | null = null;

  constructor(
    readonly pageIndex: number,
    readonly runId: string,
  ) {}

  /** The ids of the lines the last apply made. */
  get lineIds(): string[] {
    return this.replaced?.lines.map((line) => line.id) ?? [];
  }

  apply(document: EditorDocument): void {
    const { page, run } = pageAndRun(document, this.pageIndex, this.runId);
    if (!run.text.includes('\n')) throw new Error(`Text run ${run.id} is a single line`);
    const lines =
      run.paragraphLineSlots.length > 0
        ? run.paragraphLineSlots.map((slot, i) => lineFromSlot(run, slot, i))
        : linesFromMembers(run);
    const index = page.runs.indexOf(run);
    const runs = [...page.runs];
    runs.splice(index, 1, ...lines);
    page.setRuns(runs);
    this.replaced = { run, index, lines };
    page.bumpRevision();
  }

  revert(document: EditorDocument): void {
    const replaced = this.replaced;
    if (!replaced) return;
    const page = document.page(this.pageIndex);
    const gone = new Set(replaced.lines);
    const runs = page.runs.filter((run) => !gone.has(run));
    runs.splice(Math.min(replaced.index, runs.length), 0, replaced.run);
    page.setRuns(runs);
    this.replaced = null;
    page.bumpRevision();
  }
}
