import type { EditorDocument } from '../model/editorDocument';
import { objectMatrix } from '../model/engineReads';
import type { PageModel } from '../model/pageModel';
import { tokenizeContent, type ContentOp } from '../pdfRaw/contentTokens';
import { incrementalUpdate, streamObject, type UpdateObject } from '../pdfRaw/incrementalWriter';
import { bytesToLatin1, latin1ToBytes } from '../pdfRaw/latin1';
import { parseRawIndex } from '../pdfRaw/rawIndex';
import { deflate } from '../pdfRaw/streams';
import { markedContentProperties } from './mcidRetag';
import { dictEntries, parseNumber } from '../pdfRaw/tokenizer';

// A span of marked content can carry the letters its glyphs stand for (/ActualText): a
// logo's mirrored "e" reads as "e", a ligature as its letters. The engine writes every
// text object it regenerates with its whole turn, mirror and scale in the text matrix,
// where the file may have had them in the page's matrix. Drawn, the two are the same;
// but poppler (pdftotext, the search and copy of Evince and Okular) drops a span's
// letters when its glyphs run backwards in the text matrix, so a save lost the "Xe" of
// every XeTeX logo in text nobody touched. Text inside such spans gets its turn back in
// the page's matrix, where those readers keep the letters.

const TEXT_OBJECT = 1;
/**
 * Render modes moved: fill and invisible. A stroked glyph's line width would change with the
 * page's matrix, and a clipping one's clip would end at the pair of q and Q put around it.
 * The engine always writes the mode; an object without one keeps what came before it.
 */
const MOVED_MODES = new Set([0, 3]);

interface Matrix {
  a: number;
  b: number;
  c: number;
  d: number;
}

/** Whether a text matrix only scales, forwards and upright: every reader handles those alike. */
const plainScale = ({ a, b, c, d }: Matrix) => a > 0 && d > 0 && b === 0 && c === 0;

/** Whether a span opened by `op` carries its own letters: inline, or through the page's named properties. */
function carriesActualText(op: ContentOp, named: ReadonlyMap<string, string>): boolean {
  if (op.operator !== 'BDC') return false;
  const operand = op.operands[1] ?? '';
  const dict = operand.startsWith('/') ? named.get(operand.slice(1)) : operand;
  return dict !== undefined && dictEntries(dict, 0)?.entries.has('ActualText') === true;
}

/** A span of the content replaced by a text. */
interface Edit {
  start: number;
  end: number;
  text: string;
}

/** The content with the edits made, in the order they stand; null when there are none. */
function withEdits(content: string, edits: Edit[]): string | null {
  if (edits.length === 0) return null;
  const ordered = [...edits].sort((x, y) => x.start - y.start || x.end - y.end);
  let text = content;
  for (const edit of ordered.reverse()) text = text.slice(0, edit.start) + edit.text + text.slice(edit.end);
  return text;
}

/**
 * The content with each text object inside an ActualText span that turns, mirrors or
 * flips its glyphs drawn through the page's matrix instead (`q a b c d e f cm BT 1 0 0 1
 * 0 0 Tm … ET Q`); null when no object needs it. Only objects set by one text matrix and
 * filled or invisible are moved: for them the two forms draw exactly alike.
 */
export function actualTextMatricesInPageMatrix(
  content: string,
  named: ReadonlyMap<string, string> = new Map(),
): string | null {
  const ops = tokenizeContent(content);
  const spans: boolean[] = [];
  const edits: Edit[] = [];
  for (let i = 0; i < ops.length; i += 1) {
    const op = ops[i]!;
    if (op.operator === 'BDC' || op.operator === 'BMC') spans.push(carriesActualText(op, named));
    else if (op.operator === 'EMC') spans.pop();
    if (op.operator !== 'BT' || !spans.includes(true)) continue;
    let close = i + 1;
    while (close < ops.length && ops[close]!.operator !== 'ET') close += 1;
    if (close >= ops.length) break;
    const inside = ops.slice(i + 1, close);
    const matrices = inside.filter((each) => each.operator === 'Tm');
    const modes = inside
      .filter((each) => each.operator === 'Tr')
      .map((each) => parseNumber(each.operands[0]));
    const tm = matrices.length === 1 ? matrices[0]! : null;
    const values = tm?.operands.map((operand) => parseNumber(operand)) ?? [];
    i = close;
    if (!tm || values.length !== 6 || values.some((value) => value === null)) continue;
    if (modes.length === 0 || modes.some((mode) => mode === null || !MOVED_MODES.has(mode))) continue;
    const [a, b, c, d] = values as number[];
    if (plainScale({ a: a!, b: b!, c: c!, d: d! })) continue;
    edits.push({ start: op.start, end: op.end, text: `q ${tm.operands.join(' ')} cm BT` });
    edits.push({ start: tm.start, end: tm.end, text: '1 0 0 1 0 0 Tm' });
    const et = ops[close]!;
    edits.push({ start: et.start, end: et.end, text: 'ET Q' });
  }
  return withEdits(content, edits);
}

// poppler also reads a span's letters in the state the span ends in: it places them with the
// page's matrix at the span's end, in the font set then. The file's spans end inside the
// text object, in its matrix and font; the engine writes each text object by itself,
// moved by a matrix of its own between q and Q, so at the span's end the glyphs' place
// is lost and no font is set. poppler then reads "pdfTeX" as "pdf" and, elsewhere on the
// page, "TeX": the logos of every TeX manual leave their lines. A move alone is kept in the
// text matrix instead, and the span ends in its last font, set within a q and Q of its own.

/** State operators the engine writes between a text object's q and its matrix. */
const OBJECT_STATE = new Set([
  'g',
  'G',
  'rg',
  'RG',
  'k',
  'K',
  'cs',
  'CS',
  'sc',
  'SC',
  'scn',
  'SCN',
  'gs',
  'w',
  'J',
  'j',
  'M',
  'd',
  'ri',
  'i',
]);

const formatNumber = (value: number) => {
  const text = value.toFixed(5).replace(/\.?0+$/, '');
  return text === '-0' ? '0' : text;
};

/** The operands of `1 0 0 1 e f cm`, a move alone; null for anything else. */
function moveOnly(op: ContentOp | undefined): [number, number] | null {
  if (op?.operator !== 'cm' || op.operands.length !== 6) return null;
  const values = op.operands.map((operand) => parseNumber(operand));
  if (values.some((value) => value === null)) return null;
  const [a, b, c, d, e, f] = values as number[];
  return a === 1 && b === 0 && c === 0 && d === 1 ? [e!, f!] : null;
}

/**
 * The edits that keep the text object opening at `bt` in the page's matrix: its move taken out
 * of the page's matrix (`q … 1 0 0 1 e f cm BT … Tm … ET Q`) and added to its text matrices.
 * None unless the move is the object's alone, between its own q and Q.
 */
function moveIntoTextMatrix(ops: readonly ContentOp[], bt: number, et: number): Edit[] {
  const cm = ops[bt - 1];
  const move = moveOnly(cm);
  if (!move || ops[et + 1]?.operator !== 'Q') return [];
  let at = bt - 2;
  while (at >= 0 && OBJECT_STATE.has(ops[at]!.operator)) at -= 1;
  if (ops[at]?.operator !== 'q') return [];
  const [e, f] = move;
  const edits: Edit[] = [{ start: cm!.start, end: cm!.end, text: '' }];
  let matrices = 0;
  for (let i = bt + 1; i < et; i += 1) {
    const op = ops[i]!;
    if (op.operator !== 'Tm') continue;
    const values = op.operands.map((operand) => parseNumber(operand));
    if (values.length !== 6 || values.some((value) => value === null)) return [];
    const [a, b, c, d, x, y] = values as number[];
    matrices += 1;
    edits.push({
      start: op.start,
      end: op.end,
      text: `${[a!, b!, c!, d!, x! + e, y! + f].map(formatNumber).join(' ')} Tm`,
    });
  }
  if (matrices === 0)
    edits.push({
      start: ops[bt]!.end,
      end: ops[bt]!.end,
      text: ` 1 0 0 1 ${formatNumber(e)} ${formatNumber(f)} Tm`,
    });
  return edits;
}

/**
 * The content with each ActualText span written as poppler reads it in place (above); null
 * when none can be. Only spans opened and closed outside text objects, at one depth of q and
 * Q, whose text objects each set their font, are changed. The span's last font is set as it
 * opens: poppler takes the font the glyphs' q and Q come back to, not one set after them.
 */
export function actualTextSpansInPlace(
  content: string,
  named: ReadonlyMap<string, string> = new Map(),
): string | null {
  const ops = tokenizeContent(content);
  interface Span {
    carries: boolean;
    open: ContentOp;
    depth: number;
    font: string | null;
    /** Whether each text object in it sets its font before it shows: the font set at its start then changes nothing drawn. */
    ownFonts: boolean;
  }
  const spans: (Span | null)[] = [];
  const edits: Edit[] = [];
  let depth = 0;
  let inText = false;
  let fontInText = false;
  for (let i = 0; i < ops.length; i += 1) {
    const op = ops[i]!;
    switch (op.operator) {
      case 'q':
        depth += 1;
        break;
      case 'Q':
        depth -= 1;
        break;
      case 'BT': {
        inText = true;
        fontInText = false;
        if (!spans.some((span) => span?.carries)) break;
        let close = i + 1;
        while (close < ops.length && ops[close]!.operator !== 'ET') close += 1;
        if (close < ops.length) edits.push(...moveIntoTextMatrix(ops, i, close));
        break;
      }
      case 'ET':
        inText = false;
        break;
      case 'Tf':
        if (inText) fontInText = true;
        for (const span of spans) if (span) span.font = `${op.operands.join(' ')} Tf`;
        break;
      case 'Tj':
      case 'TJ':
      case "'":
      case '"':
        if (!fontInText) for (const span of spans) if (span) span.ownFonts = false;
        break;
      case 'BDC':
      case 'BMC':
        spans.push(
          inText
            ? null
            : { carries: carriesActualText(op, named), open: op, depth, font: null, ownFonts: true },
        );
        break;
      case 'EMC': {
        const span = spans.pop();
        if (!span?.carries || !span.ownFonts || inText || span.depth !== depth || !span.font) break;
        edits.push({ start: span.open.start, end: span.open.start, text: 'q ' });
        edits.push({ start: span.open.end, end: span.open.end, text: ` ${span.font}` });
        edits.push({ start: op.end, end: op.end, text: ' Q' });
        break;
      }
    }
  }
  return withEdits(content, edits);
}

/** Whether one of the object's marks carries the letters its glyphs stand for. */
function inActualTextSpan(document: EditorDocument, object: number, marks: number): boolean {
  const { engine } = document;
  for (let i = 0; i < marks; i += 1) {
    const mark = engine.FPDFPageObj_GetMark(object, i);
    // FPDF_OBJECT_UNKNOWN: the mark has no such entry.
    if (mark && engine.FPDFPageObjMark_GetParamValueType(mark, 'ActualText') !== 0) return true;
  }
  return false;
}

/** Whether the page holds a text object in an ActualText span, or a marked one the engine writes turned. */
function mayNeedIt(document: EditorDocument, page: PageModel): boolean {
  const { engine, memory } = document;
  const count = engine.FPDFPage_CountObjects(page.handle);
  for (let i = 0; i < count; i += 1) {
    const object = engine.FPDFPage_GetObject(page.handle, i);
    if (engine.FPDFPageObj_GetType(object) !== TEXT_OBJECT) continue;
    const marks = engine.FPDFPageObj_CountMarks(object);
    if (marks === 0) continue;
    if (!plainScale(objectMatrix(memory, object)) || inActualTextSpan(document, object, marks)) return true;
  }
  return false;
}

/**
 * The saved file with the regenerated pages' ActualText spans drawn as above, as one
 * incremental update; null when no page needs it. A content stream other pages share is
 * left alone.
 */
export function keepActualTextReadable(document: EditorDocument, saved: Uint8Array): Uint8Array | null {
  const pages = document.regeneratedPages().filter((pageIndex) => {
    const page = document.page(pageIndex);
    return page.hasMarkedContent && mayNeedIt(document, page);
  });
  if (pages.length === 0) return null;
  const index = parseRawIndex(saved);
  if (!index || index.encrypted || !index.fromXref) return null;
  const usage = new Map<number, number>();
  for (const page of index.pageNumbers())
    for (const ref of index.contentRefs(index.objectBody(page) ?? ''))
      usage.set(ref, (usage.get(ref) ?? 0) + 1);
  const objects: UpdateObject[] = [];
  for (const pageIndex of pages) {
    const page = index.pageNumberAt(pageIndex);
    const refs = page === null ? [] : index.contentRefs(index.objectBody(page) ?? '');
    if (page === null || refs.some((ref) => (usage.get(ref) ?? 0) > 1)) continue;
    const named = markedContentProperties(index, page);
    for (const ref of refs) {
      const data = index.streamData(ref);
      if (!data) continue;
      const original = bytesToLatin1(data);
      const turned = actualTextMatricesInPageMatrix(original, named) ?? original;
      const moved = actualTextSpansInPlace(turned, named) ?? (turned === original ? null : turned);
      if (moved) objects.push(streamObject(ref, '/Filter /FlateDecode', deflate(latin1ToBytes(moved))));
    }
  }
  return objects.length > 0 ? incrementalUpdate(index, objects) : null;
}
