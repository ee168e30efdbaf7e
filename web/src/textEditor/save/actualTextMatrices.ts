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
  const edits: { start: number; end: number; text: string }[] = [];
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
  if (edits.length === 0) return null;
  let text = content;
  for (const edit of edits.reverse()) text = text.slice(0, edit.start) + edit.text + text.slice(edit.end);
  return text;
}

/** Whether the page holds a marked text object the engine would write with a turned text matrix. */
function mayNeedIt(document: EditorDocument, page: PageModel): boolean {
  const { engine, memory } = document;
  const count = engine.FPDFPage_CountObjects(page.handle);
  for (let i = 0; i < count; i += 1) {
    const object = engine.FPDFPage_GetObject(page.handle, i);
    if (engine.FPDFPageObj_GetType(object) !== TEXT_OBJECT || engine.FPDFPageObj_CountMarks(object) === 0)
      continue;
    if (!plainScale(objectMatrix(memory, object))) return true;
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
      const moved = data ? actualTextMatricesInPageMatrix(bytesToLatin1(data), named) : null;
      if (moved) objects.push(streamObject(ref, '/Filter /FlateDecode', deflate(latin1ToBytes(moved))));
    }
  }
  return objects.length > 0 ? incrementalUpdate(index, objects) : null;
}
