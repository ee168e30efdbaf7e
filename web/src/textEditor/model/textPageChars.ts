import { rawExport } from '../engine/directCalls';
import { engineHeaps } from '../engine/memory';
import type { EngineMemory } from '../engine/memory';

/**
 * Every character of the engine's text page, one typed array per field (only the first
 * `count` entries belong to the page): a page holds thousands of characters, and an
 * object per character made reading a page mostly allocation and garbage collection.
 */
export interface PageChars {
  count: number;
  code: Int32Array;
  /** The text object drawing the character; 0 when none does. */
  object: Int32Array;
  left: Float32Array;
  right: Float32Array;
  bottom: Float32Array;
  originX: Float64Array;
  /** 1 when the character's box could be read. */
  readable: Uint8Array;
  /** 1 for a space or break the engine made up between objects; no object draws it. */
  generated: Uint8Array;
  /** Working room of the same size for the position reads, which run one at a time. */
  spare: { numbers: Float64Array; indices: Int32Array; slots: Int32Array; order: Int32Array };
}

function charArrays(capacity: number): PageChars {
  return {
    count: 0,
    code: new Int32Array(capacity),
    object: new Int32Array(capacity),
    left: new Float32Array(capacity),
    right: new Float32Array(capacity),
    bottom: new Float32Array(capacity),
    originX: new Float64Array(capacity),
    readable: new Uint8Array(capacity),
    generated: new Uint8Array(capacity),
    spare: {
      numbers: new Float64Array(capacity),
      indices: new Int32Array(capacity),
      slots: new Int32Array(capacity),
      order: new Int32Array(capacity),
    },
  };
}

export const NO_CHARS: PageChars = charArrays(0);

/**
 * Arrays kept per engine and lent to one reader at a time: fresh typed arrays for every
 * page cost more than reading the page in browsers, which allocate and track each one
 * outside the script heap. Kept per engine rather than per document, so opening a
 * document does not make them again. A reader that starts while they are lent out gets
 * arrays of its own.
 */
const lent = new WeakMap<EngineMemory['engine'], { chars: PageChars; busy: boolean }>();

function borrow(memory: EngineMemory, count: number): { chars: PageChars; giveBack: () => void } {
  const held = lent.get(memory.engine);
  if (held?.busy) return { chars: charArrays(count), giveBack: () => undefined };
  let entry = held;
  if (!entry || entry.chars.code.length < count) {
    let capacity = Math.max(256, entry?.chars.code.length ?? 0);
    while (capacity < count) capacity *= 2;
    entry = { chars: charArrays(capacity), busy: false };
    lent.set(memory.engine, entry);
  }
  const taken = entry;
  taken.busy = true;
  return { chars: taken.chars, giveBack: () => void (taken.busy = false) };
}

// The engine makes up only spaces and line breaks, so only those need asking about.
const MAY_BE_GENERATED = (code: number) => code === 32 || code === 13 || code === 10;

// The engine reports a hyphen that ends a line as this control code. The file draws a
// hyphen there, and an object's text written back with the code would lose it.
const LINE_END_HYPHEN = 0x02;
const HYPHEN = 0x2d;

/**
 * Reads every character of a text page in one pass and hands them to `read`; they are
 * valid only until `read` returns. Without boxes only codes, owners and the generated
 * flag are read, which is all the texts need.
 */
export function withPageChars<R>(
  memory: EngineMemory,
  textPage: number,
  withBoxes: boolean,
  read: (chars: PageChars) => R,
): R {
  const count = textPage ? memory.calls.FPDFText_CountChars(textPage) : 0;
  if (count <= 0) return read(NO_CHARS);
  const { chars, giveBack } = borrow(memory, count);
  try {
    readChars(memory, textPage, count, withBoxes, chars);
    return read(chars);
  } finally {
    giveBack();
  }
}

function readChars(
  memory: EngineMemory,
  textPage: number,
  count: number,
  withBoxes: boolean,
  chars: PageChars,
): void {
  const calls = memory.calls;
  const box = memory.scratch('char-box', 16);
  const origin = memory.scratch('char-origin', 16);
  chars.count = count;
  const { code, object, left, right, bottom, originX, readable, generated } = chars;
  // Looked up once: the module and the call table are large objects, slow to search per character.
  const unicodeOf = calls.FPDFText_GetUnicode;
  const objectOf = calls.FPDFText_GetTextObject;
  const isGenerated = calls.FPDFText_IsGenerated;
  const looseBox =
    rawExport(memory.engine, 'FPDFText_GetLooseCharBox') ??
    ((page: number, index: number, rect: number) =>
      calls.FPDFText_GetLooseCharBox(page, index, rect) ? 1 : 0);
  const originOf =
    rawExport(memory.engine, 'FPDFText_GetCharOrigin') ??
    ((page: number, index: number, x: number, y: number) =>
      calls.FPDFText_GetCharOrigin(page, index, x, y) ? 1 : 0);
  const heaps = engineHeaps(memory.engine);
  let f32 = heaps.HEAPF32;
  let f64 = heaps.HEAPF64;
  const [boxAt, originAt] = [box >> 2, origin >> 3];
  for (let i = 0; i < count; i += 1) {
    const unicode = unicodeOf(textPage, i);
    code[i] = unicode === LINE_END_HYPHEN ? HYPHEN : unicode;
    object[i] = objectOf(textPage, i);
    generated[i] = MAY_BE_GENERATED(unicode) && isGenerated(textPage, i) === 1 ? 1 : 0;
    if (!withBoxes) continue;
    const hasBox = looseBox(textPage, i, box);
    const hasOrigin = originOf(textPage, i, origin, origin + 8);
    // A grown engine memory detaches the views taken before; take them again.
    if (f32.length === 0) [f32, f64] = [heaps.HEAPF32, heaps.HEAPF64];
    if (hasBox) {
      // FS_RECTF: left, top, right, bottom
      left[i] = f32[boxAt] as number;
      right[i] = f32[boxAt + 2] as number;
      bottom[i] = f32[boxAt + 3] as number;
      readable[i] = 1;
    } else {
      left[i] = right[i] = bottom[i] = Number.NaN;
      readable[i] = 0;
    }
    originX[i] = hasOrigin ? (f64[originAt] as number) : Number.NaN;
  }
  if (!withBoxes) {
    for (const field of [left, right, bottom, originX]) field.fill(Number.NaN, 0, count);
    readable.fill(0, 0, count);
  }
}

const CODES_PER_CALL = 4096;

const MAX_CODE_POINT = 0x10ffff;

/**
 * The characters `from` to `to` (exclusive) as text, a bounded number per call; a
 * code no character has (a broken cmap can give one) reads as U+FFFD.
 */
function codesToText(code: Int32Array, from: number, to: number): string {
  let text = '';
  for (let at = from; at < to; at += CODES_PER_CALL) {
    const end = Math.min(to, at + CODES_PER_CALL);
    let basic = true;
    let valid = true;
    for (let k = at; k < end; k += 1) {
      const point = code[k] as number;
      if (point > 0xffff) basic = false;
      if (point < 0 || point > MAX_CODE_POINT) valid = false;
    }
    const piece = code.subarray(at, end);
    // Every code within one UTF-16 unit: the cheaper call gives the same text.
    if (basic && valid) text += String.fromCharCode.apply(null, piece as never);
    else text += String.fromCodePoint.apply(null, (valid ? piece : piece.map(orReplacement)) as never);
  }
  return text;
}

const orReplacement = (point: number) => (point >= 0 && point <= MAX_CODE_POINT ? point : 0xfffd);

/**
 * A space the engine made up inside one object, between two of its characters: a word
 * gap set as a displacement (a kerning number in an array, or word or character
 * spacing), as typesetters set justified lines. A reader sees a space there, and an
 * edit that writes the object's text again must keep the words apart.
 */
function isWordGap(chars: PageChars, at: number, owner: number): boolean {
  const { object, generated, code } = chars;
  return (
    generated[at] === 1 &&
    code[at] === 32 &&
    object[at] === owner &&
    at + 1 < chars.count &&
    object[at + 1] === owner &&
    !generated[at + 1]
  );
}

/**
 * The text each object really draws, from the text page's characters, with the word
 * gaps inside an object as spaces. The engine's per-object text also carries the spaces
 * and breaks it generates between objects, which are not part of the object and must
 * not be written back into it.
 */
export function textsByObject(chars: PageChars): Map<number, string> {
  const texts = new Map<number, string>();
  const { object, generated, code } = chars;
  // An object's characters mostly come one after another: each unbroken stretch is
  // turned into text at once and appended to what its object already has.
  let at = 0;
  while (at < chars.count) {
    const owner = object[at] as number;
    if (generated[at] || !owner) {
      at += 1;
      continue;
    }
    let end = at + 1;
    while (end < chars.count && object[end] === owner && (!generated[end] || isWordGap(chars, end, owner)))
      end += 1;
    const piece = codesToText(code, at, end);
    const before = texts.get(owner);
    texts.set(owner, before === undefined ? piece : before + piece);
    at = end;
  }
  return texts;
}
