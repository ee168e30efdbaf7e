import { translate } from '../../i18n/translate';
import type { Command } from '../commands/command';
import type { EditorDocument } from '../model/editorDocument';
import { objectBox, objectMatrix, objectTexts, textObjectFontSize } from '../model/engineReads';
import { compose, median, type Matrix } from '../model/geometry';
import type { PageModel } from '../model/pageModel';
import { leafObjects, type LineSlot, type TextRun } from '../model/types';
import { discard } from '../writer/engineObjects';
import { runRotation } from '../writer/runGeometry';
import { documentWriter } from '../writer/textWriter';
import { EditJournal } from './editJournal';
import { lineStyle, runEnclosing } from './planContext';

interface Leaf {
  ptr: number;
  container: number;
  text: string;
  x: number;
  right: number;
  baseline: number;
}

interface Cluster {
  leaves: Leaf[];
  text: string;
  x: number;
  right: number;
  baseline: number;
  /** Index among the run's visible characters of the cluster's first visible character. */
  firstVisible: number;
  gapAfter: number;
}

const white = (text: string) => /^\s*$/u.test(text);
const visibleCount = (text: string) => [...text].filter((c) => /\S/u.test(c)).length;

function readLeaves(document: EditorDocument, page: PageModel, run: TextRun): Leaf[] {
  const enclosing = runEnclosing(document, run);
  const textPage = document.engine.FPDFText_LoadPage(page.handle);
  try {
    const texts = textPage ? objectTexts(document.memory, textPage) : new Map<number, string>();
    return leafObjects(run).flatMap((leaf) => {
      const box = objectBox(document.memory, leaf.ptr);
      if (!box) return [];
      const own = objectMatrix(document.memory, leaf.ptr);
      const matrix = leaf.container && enclosing ? compose(own, enclosing) : own;
      const shift = leaf.container && enclosing ? enclosing : null;
      const left = shift ? box[0] * shift.a + shift.e : box[0];
      const right = shift ? box[2] * shift.a + shift.e : box[2];
      return [
        {
          ptr: leaf.ptr,
          container: leaf.container,
          text: texts.get(leaf.ptr) ?? '',
          x: left,
          right,
          baseline: matrix.f,
        },
      ];
    });
  } finally {
    if (textPage) document.engine.FPDFText_ClosePage(textPage);
  }
}

const lineKey = (leaf: Leaf) => Math.round(leaf.baseline / 2);

/** The baseline keys of the lines reaching beyond `right`. */
function linesBeyond(leaves: readonly Leaf[], right: number): Set<number> {
  const rights = new Map<number, number>();
  for (const leaf of leaves)
    rights.set(lineKey(leaf), Math.max(rights.get(lineKey(leaf)) ?? -Infinity, leaf.right));
  return new Set([...rights].filter(([, lineRight]) => lineRight > right).map(([key]) => key));
}

/**
 * A line drawn as one object holds all its words in it, and moving objects cannot
 * break it. On the lines too long for the limit, each object with several words is
 * drawn again one object per word, as typing into the run would draw it; the
 * originals are kept for revert. Objects that cannot be split stay as they are.
 */
function splitWords(
  document: EditorDocument,
  page: PageModel,
  run: TextRun,
  leaves: Leaf[],
  tooLong: ReadonlySet<number>,
  journal: EditJournal,
  enclosing: Matrix | null,
): Leaf[] {
  const writer = documentWriter(document);
  if (!writer) return leaves;
  return leaves.flatMap((leaf) => {
    if (!tooLong.has(lineKey(leaf)) || !/\S\s+\S/u.test(leaf.text)) return [leaf];
    if (!journal.editable(leaf.ptr, leaf.container, enclosing)) return [leaf];
    const own = objectMatrix(document.memory, leaf.ptr);
    const objectTexts: string[] = [];
    const created = writer.emit({
      page,
      text: leaf.text,
      x: own.e,
      y: own.f,
      fontSize: textObjectFontSize(document.memory, leaf.ptr) * (Math.hypot(own.a, own.b) || 1),
      ...lineStyle({ writer }, run),
      originalFont: document.engine.FPDFTextObj_GetFont(leaf.ptr),
      subset: run.fontSubset,
      objectTexts,
    });
    if (created.length < 2 || !journal.remove(leaf.ptr, leaf.container, enclosing)) {
      for (const object of created) discard(document, page, object);
      return [leaf];
    }
    journal.addCreated(created);
    return created.flatMap((ptr, i) => {
      const box = objectBox(document.memory, ptr);
      const text = objectTexts[i] ?? '';
      return box ? [{ ptr, container: 0, text, x: box[0], right: box[2], baseline: own.f }] : [];
    });
  });
}

function orderLeaves(leaves: Leaf[]): Leaf[] {
  return [...leaves].sort((p, q) =>
    Math.abs(p.baseline - q.baseline) > 2 ? q.baseline - p.baseline : p.x - q.x,
  );
}

function buildClusters(leaves: Leaf[], size: number): Cluster[] {
  const singleGaps = new Map<number, number>();
  const lines = new Map<number, Leaf[]>();
  for (const leaf of leaves) {
    const key = lineKey(leaf);
    lines.set(key, [...(lines.get(key) ?? []), leaf]);
  }
  for (const [key, line] of lines) {
    const gaps: number[] = [];
    for (let i = 1; i < line.length; i += 1) {
      const p = line[i - 1] as Leaf;
      const q = line[i] as Leaf;
      if ([...p.text].length === 1 && [...q.text].length === 1) gaps.push(q.x - p.right);
    }
    if (gaps.length > 0) singleGaps.set(key, median(gaps));
  }
  const clusters: Cluster[] = [];
  let visibleSoFar = 0;
  for (const leaf of leaves) {
    const current = clusters[clusters.length - 1];
    const last = current?.leaves[current.leaves.length - 1];
    let joins = false;
    if (current && last && Math.abs(last.baseline - leaf.baseline) <= 2) {
      const whiteSplit =
        !white(last.text) && !white(leaf.text) && (/\s$/u.test(last.text) || /^\s/u.test(leaf.text));
      const singles = [...last.text].length === 1 && [...leaf.text].length === 1;
      const allowance = singles
        ? Math.max(0.18 * size, (singleGaps.get(lineKey(leaf)) ?? 0) + 0.15 * size)
        : 0.18 * size;
      joins = !whiteSplit && leaf.x - last.right <= allowance;
    }
    if (joins && current) {
      current.leaves.push(leaf);
      current.text += leaf.text;
      current.right = Math.max(current.right, leaf.right);
    } else {
      clusters.push({
        leaves: [leaf],
        text: leaf.text,
        x: leaf.x,
        right: leaf.right,
        baseline: leaf.baseline,
        firstVisible: visibleSoFar,
        gapAfter: 0,
      });
    }
    visibleSoFar += visibleCount(leaf.text);
  }
  const byLine = new Map<number, Cluster[]>();
  for (const cluster of clusters) {
    const key = Math.round(cluster.baseline / 2);
    byLine.set(key, [...(byLine.get(key) ?? []), cluster]);
  }
  for (const line of byLine.values()) {
    const positive = line
      .slice(1)
      .map((c, i) => c.x - (line[i] as Cluster).right)
      .filter((gap) => gap > 0);
    const typical = positive.length > 0 ? median(positive) : 0.3 * size;
    line.forEach((cluster, i) => {
      const next = line[i + 1];
      const gap = next ? next.x - cluster.right : Number.NaN;
      if (gap > 0) cluster.gapAfter = gap;
      else if (next && /\s$/u.test(cluster.text)) cluster.gapAfter = 0;
      else cluster.gapAfter = typical;
    });
  }
  return clusters;
}

/** For each visible character of the text: how many hard line breaks come right before it. */
function hardBreaks(
  text: string,
  softStarts: readonly boolean[],
): { before: number[]; leading: number; trailing: number } {
  const before: number[] = [];
  let pending = 0;
  let line = 0;
  for (const c of text) {
    if (c === '\n') {
      line += 1;
      if (!softStarts[line]) pending += 1;
    } else if (/\S/u.test(c)) {
      before.push(pending);
      pending = 0;
    }
  }
  return { before, leading: before[0] ?? 0, trailing: pending };
}

/** "reflow-wrap": re-breaks a run's words into lines of a width, keeping hard line breaks. */
export class ReflowWrapCommand implements Command {
  readonly type = 'reflow-wrap';
  private journal: EditJournal | null = null;
  private changed = false;

  constructor(
    readonly pageIndex: number,
    readonly runId: string,
    readonly maxWidthPt: number,
    readonly explicit = false,
  ) {}

  apply(document: EditorDocument): void {
    const page = document.page(this.pageIndex);
    const run = page.findRun(this.runId);
    if (!run) throw new Error(`Text run ${this.runId} not found on page ${this.pageIndex + 1}`);
    this.changed = false;
    if (runRotation(run) || !(this.maxWidthPt > 0)) return;
    page.flushGenerate();
    const size = run.fontSize || 12;
    const h = run.paragraphLineHeight || 1.2 * size;
    const read = orderLeaves(readLeaves(document, page, run));
    if (read.length === 0) return;
    const L = Math.min(...read.map((leaf) => leaf.x));
    const visibleRight = page.display.cropLeft + page.display.cropWidth;
    const requested = this.explicit ? Math.max(this.maxWidthPt, 4 * size) : this.maxWidthPt;
    const limit = Math.min(requested, Math.max(4 * size, visibleRight - L));
    const tooLong = linesBeyond(read, L + limit + 0.5);
    if (!this.explicit && tooLong.size === 0) return;
    const journal = new EditJournal(document, page);
    journal.remember(run);
    this.journal = journal;
    const enclosing = runEnclosing(document, run);
    const leaves = orderLeaves(splitWords(document, page, run, read, tooLong, journal, enclosing));
    const clusters = buildClusters(leaves, size);
    const breaks = hardBreaks(run.text, run.paragraphSoftStarts);
    const top = Math.max(...leaves.map((leaf) => leaf.baseline)) + breaks.leading * h;
    const lines: Cluster[][] = [];
    const soft: boolean[] = [];
    let lineIndex = 0;
    let x = L;
    clusters.forEach((cluster, i) => {
      const hard = i === 0 ? 0 : (breaks.before[cluster.firstVisible] ?? 0);
      const width = cluster.right - cluster.x;
      if (hard > 0) {
        for (let k = 1; k < hard; k += 1) {
          lineIndex += 1;
          lines[lineIndex] = [];
          soft[lineIndex] = false;
        }
        lineIndex += 1;
        soft[lineIndex] = false;
        x = L;
      } else if (x > L && x + width > L + limit) {
        lineIndex += 1;
        soft[lineIndex] = true;
        x = L;
      }
      const baseline = top - lineIndex * h;
      for (const leaf of cluster.leaves) {
        journal.editable(leaf.ptr, leaf.container, enclosing);
        journal.move(leaf.ptr, x - cluster.x, baseline - cluster.baseline);
        leaf.right += x - cluster.x;
        leaf.x += x - cluster.x;
        leaf.baseline = baseline;
      }
      cluster.right += x - cluster.x;
      cluster.x = x;
      cluster.baseline = baseline;
      (lines[lineIndex] ??= []).push(cluster);
      soft[lineIndex] ??= false;
      x += width + cluster.gapAfter;
    });
    for (let k = 0; k < breaks.trailing; k += 1) {
      lineIndex += 1;
      lines[lineIndex] = [];
      soft[lineIndex] = false;
    }
    for (let k = 0; k <= lineIndex; k += 1) lines[k] ??= [];
    this.updateModel(run, lines as Cluster[][], soft, { L, top, h, size, limit });
    this.changed = true;
    run.dirty = true;
    page.markDirty();
    page.markNeedsGenerate();
  }

  revert(document: EditorDocument): void {
    if (!this.changed) return;
    const page = document.page(this.pageIndex);
    const run = page.findRun(this.runId);
    if (!run) throw new Error(`Text run ${this.runId} not found on page ${this.pageIndex + 1}`);
    this.journal?.undo(run);
    this.journal = null;
    this.changed = false;
    run.dirty = true;
  }

  coalesceKey(): string | null {
    return this.explicit ? null : `edit-text:${this.pageIndex}:${this.runId}`;
  }

  coalesceIgnoresTimeWindow(): boolean {
    return !this.explicit;
  }

  describe(): string {
    return translate('pdfTextEditor.history.wrap', 'Wrap {{run}}', { run: this.runId });
  }

  private updateModel(
    run: TextRun,
    lines: Cluster[][],
    soft: boolean[],
    m: { L: number; top: number; h: number; size: number; limit: number },
  ): void {
    const lineTexts = lines.map((clusters) =>
      clusters
        .reduce(
          (text, cluster) =>
            text === '' || /\s$/u.test(text) || /^\s/u.test(cluster.text)
              ? text + cluster.text
              : `${text} ${cluster.text}`,
          '',
        )
        .trim(),
    );
    const oldVisible = run.text.replace(/\s/gu, '');
    let text = lineTexts.join('\n');
    if (oldVisible === text.replace(/\s/gu, '')) text = redistribute(run.text, lineTexts.map(visibleCount));
    const textLines = text.split('\n');
    let offset = 0;
    const slots: LineSlot[] = lines.map((clusters, i) => {
      const leaves = clusters.flatMap((cluster) => cluster.leaves);
      const lineText = textLines[i] ?? '';
      const starts: number[] = [];
      let from = 0;
      for (const leaf of leaves) {
        const found = lineText.indexOf(leaf.text.trim(), from);
        starts.push(found >= 0 ? found : from);
        if (found >= 0) from = found + leaf.text.trim().length;
      }
      const slot: LineSlot = {
        startChar: offset,
        endChar: offset + lineText.length,
        baselineY: m.top - i * m.h,
        matrixE: m.L,
        containerPtr: 0,
        fontId: run.fontId,
        fontSize: run.fontSize,
        fontSubset: run.fontSubset,
        mergedFromPtrs: leaves.map((leaf) => leaf.ptr),
        mergedFromTexts: leaves.map((leaf) => leaf.text),
        mergedFromBounds: leaves.map((leaf) => ({ x: leaf.x, right: leaf.right })),
        mergedFromCharStarts: starts,
      };
      offset += lineText.length + 1;
      return slot;
    });
    const all = lines.flatMap((clusters) => clusters.flatMap((cluster) => cluster.leaves));
    run.text = text;
    run.paragraphLineSlots = slots;
    run.paragraphSoftStarts = soft.slice(0, lines.length).map(Boolean);
    run.paragraphLineHeight = m.h;
    run.paragraphLeafPtrs = all.map((leaf) => leaf.ptr);
    run.paragraphLeafContainers = all.map(() => 0);
    const firsts = lines
      .filter((clusters) => clusters.length > 0)
      .map((clusters) => (clusters[0] as Cluster).leaves[0] as Leaf);
    run.paragraphMemberPtrs = firsts.map((leaf) => leaf.ptr);
    run.paragraphMemberContainers = firsts.map(() => 0);
    run.paragraphMemberFs = firsts.map((leaf) => leaf.baseline);
    run.containerPtr = 0;
    // The run's own object may have been split into words and taken off the page.
    if (all[0] && !all.some((leaf) => leaf.ptr === run.pdfiumObjPtr)) run.pdfiumObjPtr = all[0].ptr;
    run.matrix = { ...run.matrix, e: m.L, f: m.top };
    const right = Math.max(m.L, ...all.map((leaf) => leaf.right));
    run.bounds = {
      x: m.L,
      y: m.top - (lines.length - 1) * m.h - 0.25 * m.size,
      width: right - m.L,
      height: lines.length * m.h + 0.25 * m.size,
    };
    if (this.explicit) run.wrapWidthPt = m.limit;
  }
}

/** The old text's characters spread over new lines holding the given numbers of visible characters. */
function redistribute(previous: string, visiblePerLine: number[]): string {
  const words = previous.replace(/\n/g, ' ');
  const lines: string[] = [];
  let at = 0;
  for (const count of visiblePerLine) {
    let seen = 0;
    let end = at;
    while (end < words.length && seen < count) {
      if (/\S/u.test(words[end] as string)) seen += 1;
      end += 1;
    }
    lines.push(words.slice(at, end).trim());
    at = end;
  }
  return lines.join('\n');
}
