import { objectBox } from '../model/engineReads';
import type { Matrix } from '../model/geometry';
import type { PageModel } from '../model/pageModel';
import type { Colour, TextRun } from '../model/types';
import { discard } from '../writer/engineObjects';
import { measure } from '../writer/measure';
import type { TextWriter } from '../writer/textWriter';
import { pageIndexOf, placeAt, type EditJournal } from './editJournal';
import { planPartialEdit } from './partialPlan';

/** One line of a run as the partial plan sees it. */
export interface LineView {
  text: string;
  ptrs: number[];
  texts: string[];
  bounds: { x: number; right: number }[];
  starts: number[];
  container: number;
  fontId: string;
  fontSize: number;
  subset: boolean;
  baseline: number;
}

export interface LinePieces {
  ptrs: number[];
  texts: string[];
  bounds: { x: number; right: number }[];
  starts: number[];
}

export interface LineStyle {
  fill: Colour;
  renderMode: number;
  stroke: Colour | null;
  strokeWidth: number;
  charSpacing: number;
  fallbackFamily: string;
  tagMarks: TextRun['tagMarks'];
}

const visible = (text: string) => [...text].filter((c) => /\S/u.test(c)).length;
const sharedCharacters = (p: string, q: string) => [...new Set(q)].filter((c) => p.includes(c)).length;

function box(writer: TextWriter, object: number): { x: number; right: number } | null {
  const found = objectBox(writer.document.memory, object);
  return found ? { x: found[0], right: found[2] } : null;
}

/**
 * Applies a partial plan to one line: pieces that lost all their characters go, kept
 * pieces slide by what was removed or inserted before them, changed pieces get their
 * new text in place, and new characters are drawn where they were typed. Null when no
 * plan fits; the caller then rewrites the line.
 */
export function editLineInPlace(
  writer: TextWriter,
  journal: EditJournal,
  page: PageModel,
  line: LineView,
  next: string,
  style: LineStyle,
  enclosing: Matrix | null,
  fontIdHasChars: (fontId: string, text: string) => boolean,
): LinePieces | null {
  const engine = writer.document.engine;
  const pieces = line.texts.map((text, i) => ({ text, start: line.starts[i] ?? 0 }));
  const plan = planPartialEdit(line.text, next, pieces);
  if (!plan) return null;
  const size = line.fontSize;
  const result: LinePieces = { ptrs: [], texts: [], bounds: [], starts: [] };
  const container = (i: number) => (line.container && line.ptrs[i] ? line.container : 0);
  for (let i = 0; i < pieces.length; i += 1) {
    if (plan.fates[i] === 'deleted' && !journal.remove(line.ptrs[i] ?? 0, container(i), enclosing))
      return null;
  }
  const advance = (i: number) => {
    const own = line.bounds[i] ?? { x: 0, right: 0 };
    return (line.bounds[i + 1]?.x ?? own.right) - own.x;
  };
  let shift = 0;
  let rightmost = line.bounds[0]?.x ?? 0;
  let lastPiece = -1;
  const record = (ptr: number, text: string, x: number, right: number, start: number) => {
    result.ptrs.push(ptr);
    result.texts.push(text);
    result.bounds.push({ x, right });
    result.starts.push(start);
  };
  for (const segment of plan.segments) {
    if (segment.kind === 'piece') {
      for (let q = lastPiece + 1; q < segment.piece; q += 1)
        if (plan.fates[q] === 'deleted') shift -= advance(q);
      lastPiece = segment.piece;
      const ptr = line.ptrs[segment.piece] ?? 0;
      const old = line.bounds[segment.piece] ?? { x: 0, right: 0 };
      if (Math.abs(shift) > 0.05 || segment.modified) {
        if (!journal.editable(ptr, container(segment.piece), enclosing)) return null;
      }
      if (Math.abs(shift) > 0.05) journal.move(ptr, shift, 0);
      const x = old.x + (Math.abs(shift) > 0.05 ? shift : 0);
      let width = old.right - old.x;
      let drawn = ptr;
      if (segment.modified) {
        journal.setText(ptr, segment.text);
        const now = box(writer, ptr);
        width = now ? now.right - now.x : 0;
        if (width < 0.15 * size * visible(segment.text)) {
          const index = pageIndexOf(writer.document, page, ptr);
          if (!journal.remove(ptr, 0, null)) return null;
          const created = writer.emit({
            page,
            text: segment.text,
            x,
            y: line.baseline,
            fontSize: size,
            ...style,
            originalFont: engine.FPDFTextObj_GetFont(ptr),
            subset: line.subset,
          });
          journal.addCreated(created);
          placeAt(writer.document, page, created, index);
          drawn = created[0] ?? 0;
          width = Math.max(0, ...created.map((object) => (box(writer, object)?.right ?? x) - x));
        }
        shift += width - (old.right - old.x);
      }
      rightmost = x + width;
      if (drawn) record(drawn, segment.text, x, x + width, segment.start);
      continue;
    }
    const anchor = segment.anchor !== null ? line.bounds[segment.anchor] : undefined;
    const at = anchor ? anchor.x + shift : rightmost + 0.25 * size * segment.skipped;
    const source = line.ptrs
      .map((ptr, i) => ({ ptr, text: line.texts[i] ?? '', fate: plan.fates[i] }))
      .filter((piece) => piece.fate !== 'deleted')
      .sort((p, q) => sharedCharacters(q.text, segment.text) - sharedCharacters(p.text, segment.text))[0];
    const originalFont =
      source && fontIdHasChars(line.fontId, segment.text) ? engine.FPDFTextObj_GetFont(source.ptr) : 0;
    const objectTexts: string[] = [];
    const draw = (font: number) =>
      writer.emit({
        page,
        text: segment.text,
        x: at,
        y: line.baseline,
        fontSize: size,
        ...style,
        originalFont: font,
        subset: line.subset,
        objectTexts,
      });
    let created = draw(originalFont);
    const reach = (objects: number[]) =>
      Math.max(at, ...objects.map((object) => box(writer, object)?.right ?? at)) - at;
    if (
      originalFont &&
      created.length > 0 &&
      !created.every((object) => writer.perCharacterObjects.has(object)) &&
      reach(created) < 0.15 * size * visible(segment.text)
    ) {
      created.forEach((object) => discard(writer.document, page, object));
      objectTexts.length = 0;
      created = draw(0);
    }
    journal.addCreated(created);
    placeAt(writer.document, page, created, insertionIndex(writer, page, line, segment.anchor, result.ptrs));
    const trailing = /\s+$/u.exec(segment.text)?.[0] ?? '';
    const leadingOnly = visible(segment.text) === 0 ? segment.text : '';
    const spaces = trailing || leadingOnly;
    const width =
      reach(created) +
      (spaces ? measure(spaces, style.fallbackFamily, size) + style.charSpacing * spaces.length : 0);
    const words = segment.text.trim().split(/\s+/u).filter(Boolean);
    if (created.length === words.length && words.length > 0) {
      let from = 0;
      created.forEach((object, i) => {
        const word = words[i] as string;
        const found = segment.text.indexOf(word, from);
        from = found + word.length;
        const b = box(writer, object) ?? { x: at, right: at };
        record(object, word, b.x, b.right, segment.start + found);
      });
    } else if (created.length > 0) {
      const share = Math.ceil(segment.text.length / created.length);
      created.forEach((object, i) => {
        const b = box(writer, object) ?? { x: at, right: at };
        record(
          object,
          segment.text.slice(i * share, (i + 1) * share),
          b.x,
          b.right,
          segment.start + i * share,
        );
      });
    }
    shift += width;
    rightmost = at + width;
  }
  const order = result.starts
    .map((start, i) => [start, i] as const)
    .sort((p, q) => p[0] - q[0])
    .map(([, i]) => i);
  return {
    ptrs: order.map((i) => result.ptrs[i] as number),
    texts: order.map((i) => result.texts[i] as string),
    bounds: order.map((i) => result.bounds[i] as { x: number; right: number }),
    starts: order.map((i) => result.starts[i] as number),
  };
}

/** Where an insertion is drawn in the page's order: before the piece it stands in front of, else after the last piece drawn so far. */
function insertionIndex(
  writer: TextWriter,
  page: PageModel,
  line: LineView,
  anchor: number | null,
  drawn: readonly number[],
): number {
  const before = anchor !== null ? (line.ptrs[anchor] ?? 0) : 0;
  if (before && !line.container) return pageIndexOf(writer.document, page, before);
  const after = drawn[drawn.length - 1] ?? 0;
  const index = after ? pageIndexOf(writer.document, page, after) : -1;
  return index < 0 ? -1 : index + 1;
}
