import type { EditorDocument } from '../model/editorDocument';
import { incrementalUpdate, streamObject, textObject, type UpdateObject } from '../pdfRaw/incrementalWriter';
import { leadingDict, setKey } from '../pdfRaw/dictEdit';
import { bytesToLatin1, latin1ToBytes } from '../pdfRaw/latin1';
import {
  MARKED_CONTENT,
  PAINTING,
  TEXT_SHOWING,
  tokenizeContent,
  type ContentOp,
} from '../pdfRaw/contentTokens';
import { parseRawIndex, type RawIndex } from '../pdfRaw/rawIndex';
import { deflate } from '../pdfRaw/streams';
import { dictEntries, parseRef } from '../pdfRaw/tokenizer';

interface Group {
  ops: string[];
  shadings: Set<string>;
  states: Set<string>;
  patterns: Set<string>;
}

/** Replays the operators up to the group's last shading, outside text objects, painting nothing else. */
function replay(ops: ContentOp[], selected: Set<number>): Group | null {
  const last = Math.max(-1, ...selected);
  if (last < 0) return null;
  const group: Group = { ops: [], shadings: new Set(), states: new Set(), patterns: new Set() };
  let depth = 0;
  let inText = false;
  for (let k = 0; k <= last; k += 1) {
    const op = ops[k] as ContentOp;
    if (op.operator === 'BT') inText = true;
    if (inText) {
      if (op.operator === 'ET') inText = false;
      continue;
    }
    if (op.operator === 'BI' || op.operator === 'Do' || MARKED_CONTENT.has(op.operator)) continue;
    if (op.operator === 'sh') {
      if (!selected.has(k)) continue;
      group.shadings.add(op.operands[0] ?? '');
      group.ops.push(`${op.operands.join(' ')} sh`);
      continue;
    }
    if (op.operator === 'q') depth += 1;
    if (op.operator === 'Q') {
      if (depth === 0) continue;
      depth -= 1;
    }
    if (op.operator === 'gs') group.states.add(op.operands[0] ?? '');
    if (
      (op.operator === 'scn' || op.operator === 'SCN') &&
      op.operands.some((operand) => operand.startsWith('/'))
    ) {
      op.operands.filter((operand) => operand.startsWith('/')).forEach((name) => group.patterns.add(name));
    }
    if (PAINTING.has(op.operator)) {
      group.ops.push(`${op.operands.join(' ')}${op.operands.length > 0 ? ' ' : ''}n`.trim());
      continue;
    }
    group.ops.push([...op.operands, op.operator].join(' '));
  }
  for (; depth > 0; depth -= 1) group.ops.push('Q');
  return group;
}

function resourceNames(index: RawIndex, page: number, category: string): Set<string> {
  const resources = index.resolve(index.pageInherited(page, 'Resources') ?? undefined);
  const entries = resources ? dictEntries(resources, 0)?.entries : undefined;
  const inner = index.resolve(entries?.get(category)?.text);
  const names = inner ? dictEntries(inner, 0)?.entries : undefined;
  return new Set([...(names?.keys() ?? [])].map((name) => `/${name}`));
}

function usable(index: RawIndex, page: number, group: Group): boolean {
  const shadings = resourceNames(index, page, 'Shading');
  const states = resourceNames(index, page, 'ExtGState');
  const patterns = resourceNames(index, page, 'Pattern');
  return (
    [...group.shadings].every((name) => shadings.has(name)) &&
    [...group.states].every((name) => states.has(name)) &&
    [...group.patterns].every((name) => patterns.has(name))
  );
}

/**
 * The engine's content regeneration drops shading operators; this puts each page's
 * shadings back, those before the first text behind the new content and the rest in
 * front of it, as one incremental update. Null when nothing needed or could be restored.
 */
export function restoreShadings(document: EditorDocument, saved: Uint8Array): Uint8Array | null {
  const original = parseRawIndex(document.openedBytes);
  const index = parseRawIndex(saved);
  if (!original || !index || original.encrypted || index.encrypted) return null;
  let next = index.highest + 1;
  const objects: UpdateObject[] = [];
  for (const pageIndex of document.regeneratedPages()) {
    const before = original.pageNumberAt(pageIndex);
    const after = index.pageNumberAt(pageIndex);
    const content = before === null ? null : original.pageContent(before);
    const body = after === null ? null : index.objectBody(after);
    if (!content || after === null || body === null) continue;
    const current = bytesToLatin1(index.pageContent(after) ?? new Uint8Array());
    const ops = tokenizeContent(bytesToLatin1(content));
    if (/\ssh\b/.test(current)) {
      const relinked = relinkShadings(original, before as number, ops, index, after, body, current);
      if (relinked) objects.push(relinked);
      continue;
    }
    const firstText = ops.findIndex((op) => TEXT_SHOWING.has(op.operator));
    const shadings = ops.flatMap((op, k) => (op.operator === 'sh' ? [k] : []));
    if (shadings.length === 0) continue;
    const background = new Set(shadings.filter((k) => firstText < 0 || k < firstText));
    const foreground = new Set(shadings.filter((k) => firstText >= 0 && k > firstText));
    const refs: { back: string[]; front: string[] } = { back: [], front: [] };
    for (const [selected, side] of [
      [background, 'back'],
      [foreground, 'front'],
    ] as const) {
      const group = replay(ops, selected);
      if (!group || !usable(index, after, group)) continue;
      const stream = latin1ToBytes(`q\n${group.ops.join('\n')}\nQ\n`);
      objects.push(streamObject(next, '/Filter /FlateDecode', deflate(stream)));
      refs[side].push(`${next} 0 R`);
      next += 1;
    }
    if (refs.back.length + refs.front.length === 0) continue;
    const present = index.contentRefs(body).map((num) => `${num} 0 R`);
    const dict = leadingDict(body);
    if (!dict) continue;
    objects.push(
      textObject(after, setKey(dict, 'Contents', `[${[...refs.back, ...present, ...refs.front].join(' ')}]`)),
    );
  }
  return objects.length > 0 ? incrementalUpdate(index, objects) : null;
}

const shadingNames = (ops: ContentOp[]) =>
  ops.flatMap((op) => (op.operator === 'sh' && op.operands[0] ? [op.operands[0].slice(1)] : []));

/** A dictionary held directly or through a reference: its text and, when referenced, its object. */
function dictValue(index: RawIndex, value: string | undefined): { text: string; num: number | null } | null {
  if (value === undefined) return null;
  const text = index.resolve(value);
  return text?.startsWith('<<') ? { text, num: parseRef(value)?.num ?? null } : null;
}

/**
 * The engine keeps shading operators it regenerates, but a shading that the original
 * page held as a direct dictionary comes out as a reference to object 0, which paints
 * nothing. Each such resource gets the original dictionary back, shadings matched by
 * their order on the page; null when every shading resource already resolves.
 */
function relinkShadings(
  original: RawIndex,
  before: number,
  originalOps: ContentOp[],
  index: RawIndex,
  after: number,
  body: string,
  current: string,
): UpdateObject | null {
  const oldNames = shadingNames(originalOps);
  const newNames = shadingNames(tokenizeContent(current));
  if (oldNames.length !== newNames.length) return null;
  const oldResources = dictValue(original, original.pageInherited(before, 'Resources') ?? undefined);
  const oldShadings = dictValue(
    original,
    oldResources ? dictEntries(oldResources.text, 0)?.entries.get('Shading')?.text : undefined,
  );
  const pageDict = leadingDict(body);
  const resources = dictValue(
    index,
    pageDict ? dictEntries(pageDict, 0)?.entries.get('Resources')?.text : undefined,
  );
  const shadings = dictValue(
    index,
    resources ? dictEntries(resources.text, 0)?.entries.get('Shading')?.text : undefined,
  );
  if (!oldShadings || !pageDict || !resources || !shadings) return null;
  const oldEntries = dictEntries(oldShadings.text, 0)?.entries;
  const resolves = (value: string) =>
    [...value.matchAll(/(\d+)\s+(\d+)\s+R\b/g)].every(
      (ref) => Number(ref[1]) > 0 && index.objectBody(Number(ref[1])) !== null,
    );
  let fixed = shadings.text;
  newNames.forEach((name, at) => {
    const value = dictEntries(fixed, 0)?.entries.get(name)?.text;
    if (value === undefined || resolves(value)) return;
    const replacement = original.resolve(oldEntries?.get(oldNames[at] as string)?.text);
    // Only a dictionary whose own references still lead somewhere in the new file.
    if (replacement?.startsWith('<<') && resolves(replacement)) fixed = setKey(fixed, name, replacement);
  });
  if (fixed === shadings.text) return null;
  if (shadings.num !== null) return textObject(shadings.num, fixed);
  const fixedResources = setKey(resources.text, 'Shading', fixed);
  if (resources.num !== null) return textObject(resources.num, fixedResources);
  return textObject(after, setKey(pageDict, 'Resources', fixedResources));
}
