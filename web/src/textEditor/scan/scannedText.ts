import type { EditorDocument } from '../model/editorDocument';
import type { PageModel } from '../model/pageModel';
import type { Colour, TextRun } from '../model/types';
import { EditJournal } from '../plans/editJournal';
import { registerScannedTextStrategy, type ScannedTextStrategy } from '../plans/editText';
import { runEnclosing, type PlanContext } from '../plans/planContext';
import { objectBox } from '../model/engineReads';
import { coverRect, discard } from '../writer/engineObjects';
import { toStandard14 } from '../writer/standard14';
import { sampleBackgroundAround } from './background';
import { blockStyleOf, inkOf, styleAt, typeInkNear } from './blockStyles';
import { faceName, faceWidth, type ScanFace } from './faces';
import { layoutWords, type Placement } from './layout';
import { cutPatch, placePatch } from './patch';
import {
  isScanRecord,
  makeScanRecord,
  wordKey,
  type ScanLine,
  type ScanRecord,
  type ScanWord,
} from './record';
import { ANALYSIS_SCALE, type BlockStyle } from './style';

const INVISIBLE = 3;
const COVER_MARGIN = 0.5;
const TEXT_OBJECT = 1;
const FILL_STROKE = 2;

/** What the commands other than typing change on a scanned run. */
export type ScanChange =
  | { kind: 'move'; dx: number; dy: number }
  | { kind: 'colour'; fill: Colour }
  | { kind: 'size'; fontSize: number }
  | { kind: 'family'; family: string }
  | { kind: 'outline'; colour: Colour | null; width: number }
  | { kind: 'delete' };

interface Drawn {
  /** The face words are drawn in: a built-in face name. */
  family: string;
  /** The matched face whose widths lay the words out. */
  face: ScanFace;
  bold: boolean;
  fontSize: number;
  stretch: number;
  fill: Colour;
  outline: { colour: Colour; width: number } | null;
  /** Blur radius the typed words are drawn with, as pixels; 0 draws them as text. */
  softness: number;
}

/** The scan face whose letter widths a built-in face shares. */
function faceOf(family: string): ScanFace {
  const base = toStandard14(family);
  if (base.startsWith('Courier')) return 'Courier';
  return base.startsWith('Times') ? 'Times-Roman' : 'Helvetica';
}

/**
 * The look of typed words: the matched style, with what the user set on the run over
 * it. A face the user chose is drawn as it comes, unstretched and unthickened.
 */
function drawnStyle(style: BlockStyle, record: ScanRecord): Drawn {
  const { override } = record;
  const fill = override.fill ?? style.colour;
  const fontSize = override.fontSize ?? style.fontSize;
  const matched = !override.family;
  const thickened =
    matched && style.weight > 0
      ? { colour: { ...fill }, width: (style.weight * fontSize) / style.fontSize }
      : null;
  return {
    family: override.family ?? faceName(style.family, style.bold),
    face: override.family ? faceOf(override.family) : style.family,
    bold: override.family ? /bold/i.test(toStandard14(override.family)) : style.bold,
    fontSize,
    stretch: override.family || override.fontSize ? 1 : style.stretch,
    fill,
    outline: override.outline ?? thickened,
    // A face or outline the user chose is drawn as they chose it, crisp.
    softness: override.family || override.outline ? 0 : style.softness,
  };
}

/** Text written at (x, y), then stretched about x so it spans `width` (or by `stretch`). */
function writeWord(
  context: PlanContext,
  document: EditorDocument,
  page: PageModel,
  text: string,
  at: { x: number; y: number },
  look: {
    family: string;
    face: ScanFace;
    bold?: boolean;
    fontSize: number;
    fill: Colour;
    renderMode: number;
    outline?: { colour: Colour; width: number } | null;
    originalFont?: number;
  },
  fit: { width?: number; stretch?: number },
): number[] {
  const objects = context.writer.emit({
    page,
    text,
    x: at.x,
    y: at.y,
    fontSize: look.fontSize,
    fill: look.fill,
    renderMode: look.outline ? FILL_STROKE : look.renderMode,
    stroke: look.outline?.colour ?? null,
    strokeWidth: look.outline?.width ?? 0,
    originalFont: look.originalFont ?? 0,
    fallbackFamily: look.family,
  });
  const natural = faceWidth(look.face, text, look.fontSize, look.bold ?? false);
  const stretch = fit.width !== undefined && natural > 0 ? fit.width / natural : (fit.stretch ?? 1);
  if (Math.abs(stretch - 1) > 1e-3)
    for (const object of objects)
      document.engine.FPDFPageObj_Transform(object, stretch, 0, 0, 1, at.x - at.x * stretch, 0);
  return objects;
}

/** The recognised word nearest a place on a line (the last line for lines beyond it). */
function anchorOf(record: ScanRecord, line: number, x: number): { line: number; word: number } | null {
  const li = Math.min(line, record.lines.length - 1);
  const words = record.lines[li]?.words ?? [];
  let best: { line: number; word: number } | null = null;
  let distance = Number.POSITIVE_INFINITY;
  words.forEach((word, wi) => {
    const away = x < word.x ? word.x - x : x > word.right ? x - word.right : 0;
    if (away < distance) {
      distance = away;
      best = { line: li, word: wi };
    }
  });
  return best;
}

/**
 * Edits of scanned text change the picture: words that go or move are covered in
 * the paper's colour, moved words are re-placed as cut-outs of their own pixels,
 * typed words are drawn in the face that matches the scan, and an invisible layer
 * keeps every word findable.
 */
export class ScannedTextEditor implements ScannedTextStrategy {
  /** One journal per applied edit of a run, undone in reverse. */
  private readonly journals = new WeakMap<EditorDocument, Map<string, EditJournal[]>>();

  applies(run: TextRun): boolean {
    return isScanRecord(run.scanEdit) || run.renderMode === INVISIBLE;
  }

  apply(document: EditorDocument, page: PageModel, run: TextRun, next: string, context: PlanContext): void {
    const { journal, record } = this.begin(document, page, run);
    this.redraw(document, page, run, record, next, context, journal);
  }

  /**
   * A change of the whole scanned run: a move, a colour, a size, a face, or its
   * deletion. The override is kept with the run, and the run is drawn again.
   */
  restyle(
    document: EditorDocument,
    page: PageModel,
    run: TextRun,
    change: ScanChange,
    context: PlanContext,
  ): void {
    const { journal, record } = this.begin(document, page, run);
    const override = record.override;
    if (change.kind === 'move') {
      override.dx += change.dx;
      override.dy += change.dy;
    } else if (change.kind === 'colour') override.fill = { ...change.fill };
    else if (change.kind === 'size') override.fontSize = change.fontSize;
    else if (change.kind === 'family') override.family = change.family;
    else if (change.kind === 'outline')
      override.outline =
        change.colour && change.width > 0 ? { colour: { ...change.colour }, width: change.width } : null;
    const text = change.kind === 'delete' ? '' : run.text;
    this.redraw(document, page, run, record, text, context, journal);
    if (change.kind === 'move') {
      run.bounds = { ...run.bounds, x: run.bounds.x + change.dx, y: run.bounds.y + change.dy };
      run.matrix = { ...run.matrix, e: run.matrix.e + change.dx, f: run.matrix.f + change.dy };
    }
  }

  revert(document: EditorDocument, _page: PageModel, run: TextRun): void {
    const stack = this.journals.get(document)?.get(this.key(_page, run));
    const journal = stack?.pop();
    if (!journal) throw new Error(`No scanned-text edit of ${run.id} to undo`);
    journal.undo(run);
  }

  /** A journal for this change, kept for its undo, and the run's record, made on its first change. */
  private begin(document: EditorDocument, page: PageModel, run: TextRun) {
    const record = isScanRecord(run.scanEdit) ? run.scanEdit : makeScanRecord(document, run);
    if (!record) throw new Error(`The scanned text of ${run.id} has no words to edit`);
    const journal = new EditJournal(document, page);
    journal.remember(run);
    this.push(document, page, run, journal);
    run.scanEdit = record;
    return { journal, record };
  }

  private key(page: PageModel, run: TextRun): string {
    return `${page.index}:${run.id}`;
  }

  private push(document: EditorDocument, page: PageModel, run: TextRun, journal: EditJournal): void {
    let runs = this.journals.get(document);
    if (!runs) {
      runs = new Map();
      this.journals.set(document, runs);
    }
    const key = this.key(page, run);
    runs.set(key, [...(runs.get(key) ?? []), journal]);
  }

  private redraw(
    document: EditorDocument,
    page: PageModel,
    run: TextRun,
    record: ScanRecord,
    next: string,
    context: PlanContext,
    journal: EditJournal,
  ): void {
    for (const object of record.created) journal.remove(object, 0, null);
    record.created = [];
    const look = drawnStyle(blockStyleOf(document, page, record), record);
    const { override } = record;
    const full = !!(override.family || override.fontSize || override.fill || override.outline);
    const lookAt = (line: number, x: number) => {
      const anchor = anchorOf(record, line, x);
      return {
        anchor,
        look: anchor ? drawnStyle(styleAt(document, page, record, anchor.line, anchor.word), record) : look,
      };
    };
    const layout = layoutWords(record.lines, next, override, look.fontSize, full, (text, line, x) => {
      const at = lookAt(line, x).look;
      return faceWidth(at.face, text, at.fontSize, at.bold) * at.stretch;
    });
    const gone = [
      ...layout.removed,
      ...layout.placements
        .filter((p) => p.old && p.moved)
        .map((p) => p.old as { line: number; word: number }),
    ];
    // Pixels are read before anything is drawn over them.
    for (const { line, word } of gone) inkOf(document, page, record, line, word);
    const patches = new Map<Placement, ReturnType<typeof cutPatch>>();
    for (const placement of layout.placements)
      if (placement.old && placement.moved && !full)
        patches.set(placement, this.patchOf(document, page, record, placement));

    const created: number[] = [];
    for (const { line, word } of gone) created.push(...this.cover(document, page, record, line, word));
    for (const placement of layout.placements) {
      const original = placement.old
        ? record.lines[placement.old.line]?.words[placement.old.word]
        : undefined;
      if (original && !placement.moved) {
        if (record.lifted.includes(wordKey(placement.old!.line, placement.old!.word)))
          created.push(...this.invisibleCopy(context, document, page, original, placement));
        continue;
      }
      const patch = patches.get(placement);
      if (original && patch && placement.old) {
        const ink = record.inks[wordKey(placement.old.line, placement.old.word)];
        if (ink) {
          const dx = placement.x - original.x;
          const dy = placement.baseline - (record.lines[placement.old.line]?.baseline ?? placement.baseline);
          const image = placePatch(
            document,
            page,
            patch,
            ink.rect.x - COVER_MARGIN + dx,
            ink.rect.y - COVER_MARGIN + dy,
          );
          if (image) created.push(image);
          created.push(...this.invisibleCopy(context, document, page, original, placement));
          continue;
        }
      }
      const typed = lookAt(placement.line, placement.x - override.dx);
      const at = { x: this.alignedX(record, placement, typed, layout.removed), y: placement.baseline };
      const drawn = writeWord(
        context,
        document,
        page,
        placement.text,
        at,
        { ...typed.look, renderMode: 0 },
        { stretch: typed.look.stretch },
      );
      created.push(...this.soften(context, document, page, record, placement.text, at, drawn, typed));
    }
    journal.addCreated(created);
    record.created = created;

    const enclosing = runEnclosing(document, run);
    for (const { line, word } of gone) {
      const key = wordKey(line, word);
      if (record.lifted.includes(key)) continue;
      const original = record.lines[line]?.words[word];
      if (original && journal.remove(original.object, original.container, enclosing)) record.lifted.push(key);
    }
    const texts = created.filter((object) => document.engine.FPDFPageObj_GetType(object) === TEXT_OBJECT);
    this.updateRun(run, record, next, look, texts);
  }

  /**
   * A word typed in place of a removed one starts where that word's ink started, when
   * the layout put it within half a size of there: recognised boxes are rarely exact.
   */
  private alignedX(
    record: ScanRecord,
    placement: Placement,
    typed: { anchor: { line: number; word: number } | null; look: Drawn },
    removed: readonly { line: number; word: number }[],
  ): number {
    const { anchor, look } = typed;
    if (!anchor || !removed.some((gone) => gone.line === anchor.line && gone.word === anchor.word))
      return placement.x;
    const ink = record.inks[wordKey(anchor.line, anchor.word)];
    const dx = record.override.dx;
    if (!ink || Math.abs(placement.x - dx - ink.body.x) > 0.5 * look.fontSize) return placement.x;
    return ink.body.x + dx;
  }

  /**
   * Typed words on a soft scan: the drawn text is rendered with the page under it, cut
   * out, blurred as the scan is and put back as a picture, with an invisible copy in
   * the recognised layer's font so it is still found. The text as drawn when the
   * picture cannot be made.
   */
  private soften(
    context: PlanContext,
    document: EditorDocument,
    page: PageModel,
    record: ScanRecord,
    text: string,
    at: { x: number; y: number },
    drawn: number[],
    typed: { anchor: { line: number; word: number } | null; look: Drawn },
  ): number[] {
    const { look, anchor } = typed;
    const boxes = drawn.map((object) => objectBox(document.memory, object));
    if (look.softness <= 0 || drawn.length === 0 || boxes.some((box) => !box)) return drawn;
    const margin = look.softness / ANALYSIS_SCALE + 0.25;
    const left = Math.min(...boxes.map((box) => box![0])) - margin;
    const right = Math.max(...boxes.map((box) => box![2])) + margin;
    const ink = anchor ? record.inks[wordKey(anchor.line, anchor.word)] : null;
    // Held to the height of the scan's type where it was, moved with the run, so the cut
    // takes no ink of the lines above and below; a size the user set is cut whole.
    const type = anchor ? typeInkNear(document, page, record, anchor.line, anchor.word) : null;
    const held = type && !record.override.fontSize ? type.rect : null;
    const dy = record.override.dy;
    const bottom = (held ? held.y + dy : Math.min(...boxes.map((box) => box![1]))) - margin;
    const top = (held ? held.y + dy + held.height : Math.max(...boxes.map((box) => box![3]))) + margin;
    const rect = { x: left, y: bottom, width: right - left, height: top - bottom };
    const paper = ink?.background ?? sampleBackgroundAround(document, page, rect).colour;
    const patch = cutPatch(document, page, rect, paper, look.softness);
    const image = patch ? placePatch(document, page, patch, rect.x, rect.y) : 0;
    if (!image) return drawn;
    for (const object of drawn) discard(document, page, object);
    const first = record.lines[0]?.words[0];
    const invisible = writeWord(
      context,
      document,
      page,
      text,
      at,
      {
        family: 'Helvetica',
        face: 'Helvetica',
        originalFont: first ? document.engine.FPDFTextObj_GetFont(first.object) : 0,
        fontSize: look.fontSize,
        fill: { r: 0, g: 0, b: 0, a: 255 },
        renderMode: INVISIBLE,
      },
      { width: right - left - 2 * margin },
    );
    return [image, ...invisible];
  }

  private patchOf(document: EditorDocument, page: PageModel, record: ScanRecord, placement: Placement) {
    const old = placement.old as { line: number; word: number };
    const key = wordKey(old.line, old.word);
    if (key in record.patches) return record.patches[key] ?? null;
    const ink = record.inks[key];
    const patch = ink
      ? cutPatch(
          document,
          page,
          {
            x: ink.rect.x - COVER_MARGIN,
            y: ink.rect.y - COVER_MARGIN,
            width: ink.rect.width + 2 * COVER_MARGIN,
            height: ink.rect.height + 2 * COVER_MARGIN,
          },
          ink.background,
        )
      : null;
    record.patches[key] = patch;
    return patch;
  }

  private cover(
    document: EditorDocument,
    page: PageModel,
    record: ScanRecord,
    li: number,
    wi: number,
  ): number[] {
    const line = record.lines[li] as ScanLine;
    const word = line.words[wi] as ScanWord;
    const ink = record.inks[wordKey(li, wi)];
    if (ink) {
      const object = coverRect(document, page, ink.rect, ink.background, COVER_MARGIN);
      return object ? [object] : [];
    }
    const box = {
      x: word.x,
      y: line.baseline - 0.35 * line.height,
      width: word.right - word.x,
      height: 1.7 * line.height,
    };
    const object = coverRect(
      document,
      page,
      box,
      sampleBackgroundAround(document, page, box).colour,
      COVER_MARGIN,
    );
    return object ? [object] : [];
  }

  private invisibleCopy(
    context: PlanContext,
    document: EditorDocument,
    page: PageModel,
    original: ScanWord,
    placement: Placement,
  ): number[] {
    return writeWord(
      context,
      document,
      page,
      original.text,
      { x: placement.x, y: placement.baseline },
      {
        // The recognised layer's own font, so the copy searches and copies like the words around it.
        family: 'Helvetica',
        face: 'Helvetica',
        originalFont: document.engine.FPDFTextObj_GetFont(original.object),
        fontSize: original.fontSize,
        fill: { r: 0, g: 0, b: 0, a: 255 },
        renderMode: INVISIBLE,
      },
      { width: original.right - original.x },
    );
  }

  private updateRun(run: TextRun, record: ScanRecord, next: string, look: Drawn, created: number[]): void {
    const kept = record.lines.flatMap((line, li) =>
      line.words
        .map((word, wi) => ({ word, key: wordKey(li, wi) }))
        .filter(({ key }) => !record.lifted.includes(key))
        .map(({ word }) => word),
    );
    const leaves = [...kept.map((word) => word.object), ...created];
    run.text = next;
    run.fontSize = look.fontSize;
    run.fill = { ...look.fill };
    run.pdfiumObjPtr = leaves[0] ?? 0;
    run.containerPtr = kept[0] && leaves[0] === kept[0].object ? kept[0].container : 0;
    run.paragraphLeafPtrs = leaves;
    run.paragraphLeafContainers = [...kept.map((word) => word.container), ...created.map(() => 0)];
    run.paragraphLineSlots = [];
    run.paragraphSoftStarts = [];
    run.mergedFromPtrs = [];
    run.mergedFromTexts = [];
    run.mergedFromBounds = [];
    run.mergedFromCharStarts = [];
    run.dirty = true;
  }
}

/** The one editor of scanned runs: the edit-text hook and the scanned-run commands share its undo journals. */
export const scannedTextEditor = new ScannedTextEditor();

/** Makes "edit-text" route scanned runs through the editor. */
export function registerScannedText(): ScannedTextEditor {
  registerScannedTextStrategy(scannedTextEditor);
  return scannedTextEditor;
}
