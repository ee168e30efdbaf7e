import type { EngineMemory } from '../engine/memory';

/** One character of the engine's text page. */
export interface PageChar {
  code: number;
  object: number;
  left: number;
  right: number;
  bottom: number;
  originX: number;
  readable: boolean;
  /** A space or break the engine made up between objects; no object draws it. */
  generated: boolean;
}

/**
 * Reads every character of a text page in one pass. Without boxes only codes, owners
 * and the generated flag are read, which is all the texts need.
 */
export function readTextPageChars(memory: EngineMemory, textPage: number, withBoxes = true): PageChar[] {
  const calls = memory.calls;
  const count = calls.FPDFText_CountChars(textPage);
  if (count <= 0) return [];
  const box = memory.scratch('char-box', 16);
  const origin = memory.scratch('char-origin', 16);
  const chars = new Array<PageChar>(count);
  for (let i = 0; i < count; i += 1) {
    const readable = withBoxes && calls.FPDFText_GetLooseCharBox(textPage, i, box);
    const hasOrigin = withBoxes && calls.FPDFText_GetCharOrigin(textPage, i, origin, origin + 8);
    chars[i] = {
      code: calls.FPDFText_GetUnicode(textPage, i),
      object: calls.FPDFText_GetTextObject(textPage, i),
      // FS_RECTF: left, top, right, bottom
      left: readable ? memory.f32(box, 0) : Number.NaN,
      right: readable ? memory.f32(box, 2) : Number.NaN,
      bottom: readable ? memory.f32(box, 3) : Number.NaN,
      originX: hasOrigin ? memory.f64(origin, 0) : Number.NaN,
      readable,
      generated: calls.FPDFText_IsGenerated(textPage, i) === 1,
    };
  }
  return chars;
}

const CODES_PER_CALL = 4096;

/**
 * The text each object really draws, from the text page's characters. The engine's
 * per-object text also carries the spaces it generates between objects, which are not
 * part of the object and must not be written back into it.
 */
export function textsByObject(chars: readonly PageChar[]): Map<number, string> {
  const codes = new Map<number, number[]>();
  for (const char of chars) {
    if (char.generated || !char.object) continue;
    const list = codes.get(char.object);
    if (list) list.push(char.code);
    else codes.set(char.object, [char.code]);
  }
  const texts = new Map<number, string>();
  for (const [object, list] of codes) {
    let text = '';
    for (let at = 0; at < list.length; at += CODES_PER_CALL)
      text += String.fromCodePoint(...list.slice(at, at + CODES_PER_CALL));
    texts.set(object, text);
  }
  return texts;
}
