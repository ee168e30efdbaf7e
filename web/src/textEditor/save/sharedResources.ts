import type { EditorDocument } from '../model/editorDocument';
import { tokenizeContent } from '../pdfRaw/contentTokens';
import { leadingDict, replaceValue, setKey } from '../pdfRaw/dictEdit';
import { incrementalUpdate, textObject, type UpdateObject } from '../pdfRaw/incrementalWriter';
import { bytesToLatin1 } from '../pdfRaw/latin1';
import { parseRawIndex, type RawIndex } from '../pdfRaw/rawIndex';
import { dictEntries, parseRef } from '../pdfRaw/tokenizer';

// When the engine regenerates a page it rewrites the page's resource dictionaries to
// hold only what the new content names, and where a dictionary is shared (one
// graphics-state dictionary for every page of a typeset document, resources inherited
// from the page tree) it rewrites it for every page: the other pages then name states,
// patterns and fonts that are gone, and draw wrongly. After a save, every page gets
// back the entries it had, beside the engine's own, in whichever dictionary now holds
// them; a regenerated page gets back those its new content still names.
//
// An object the editor lifts out of a form object onto the page keeps naming the
// graphics states (and other named resources) of the form it came from: the engine
// writes those names into the page's content without their definitions. A regenerated
// page is given the definitions its content names from the forms it drew when opened.

const CATEGORIES = ['ExtGState', 'Pattern', 'Shading', 'Font', 'XObject', 'ColorSpace', 'Properties'];
const MAX_DEPTH = 64;
const REFERENCE = /(\d+)\s+(\d+)\s+R\b/g;
const DEVICE_SPACES = new Set(['DeviceGray', 'DeviceRGB', 'DeviceCMYK', 'Pattern']);

/** Where a dictionary lies: inside the body of `holder`, reached through `path` from its dictionary. */
interface Place {
  holder: number;
  path: string[];
}

const entriesOf = (text: string | null | undefined) =>
  (text ? dictEntries(text, 0)?.entries : undefined) ?? new Map<string, { text: string }>();

/** The saved file's dictionaries as this repair has changed them so far. */
class Holders {
  readonly changed = new Map<number, string>();
  /** Dictionaries read once: every page of a long file asks for the same shared ones. */
  private readonly read = new Map<string, Map<string, { text: string }>>();
  /** Holders' dictionaries as saved, found once: each page asks for its shared ones per category. */
  private readonly saved = new Map<number, string | null>();

  constructor(private readonly index: RawIndex) {}

  entries(text: string | null): Map<string, { text: string }> {
    if (text === null) return entriesOf(text);
    let entries = this.read.get(text);
    if (!entries) this.read.set(text, (entries = entriesOf(text)));
    return entries;
  }

  /** The holder's dictionary; null for a stream or an object that is not a dictionary. */
  dict(num: number): string | null {
    const changed = this.changed.get(num);
    if (changed !== undefined) return changed;
    let dict = this.saved.get(num);
    if (dict === undefined) this.saved.set(num, (dict = this.savedDict(num)));
    return dict;
  }

  private savedDict(num: number): string | null {
    const body = this.index.objectBody(num);
    if (body === null || /\bstream\b/.test(body.slice(leadingDict(body)?.length ?? 0))) return null;
    return leadingDict(body);
  }

  at(place: Place): string | null {
    let text = this.dict(place.holder);
    for (const key of place.path) {
      const value = this.entries(text).get(key)?.text;
      text = value?.trim().startsWith('<<') ? value.trim() : null;
    }
    return text;
  }

  edit(place: Place, change: (dict: string) => string): void {
    const holder = this.dict(place.holder);
    if (holder === null) return;
    const rewrite = (text: string, path: string[]): string => {
      const [key, ...rest] = path;
      if (key === undefined) return change(text);
      const value = entriesOf(text).get(key)?.text.trim();
      if (value?.startsWith('<<')) return replaceValue(text, key, rewrite(value, rest));
      return setKey(text, key, rewrite('<< >>', rest));
    };
    this.changed.set(place.holder, rewrite(holder, place.path));
  }

  /** Where the page's resources lie: its own, or those it inherits, or a new dictionary on the page. */
  resources(pageNum: number): Place {
    const visited = new Set<number>();
    let node: number | null = pageNum;
    for (let depth = 0; node !== null && depth <= MAX_DEPTH && !visited.has(node); depth += 1) {
      visited.add(node);
      const entries = this.entries(this.dict(node));
      const value = entries.get('Resources')?.text;
      if (value !== undefined) {
        const ref = parseRef(value);
        return ref ? { holder: ref.num, path: [] } : { holder: node, path: ['Resources'] };
      }
      node = parseRef(entries.get('Parent')?.text)?.num ?? null;
    }
    return { holder: pageNum, path: ['Resources'] };
  }

  category(resources: Place, category: string): Place {
    const ref = parseRef(this.entries(this.at(resources)).get(category)?.text);
    return ref
      ? { holder: ref.num, path: [] }
      : { holder: resources.holder, path: [...resources.path, category] };
  }
}

/** A page's resource entries in the file as opened: category to name to value text. */
function openedEntries(index: RawIndex, pageNum: number): Map<string, Map<string, string>> {
  const resources = entriesOf(index.resolve(index.pageInherited(pageNum, 'Resources') ?? undefined));
  const byCategory = new Map<string, Map<string, string>>();
  for (const category of CATEGORIES) {
    const entries = entriesOf(index.resolve(resources.get(category)?.text));
    if (entries.size > 0)
      byCategory.set(category, new Map([...entries].map(([name, span]) => [name, span.text.trim()])));
  }
  return byCategory;
}

/** A page's resource entries in the opened file, read once per document: every save gives them back. */
const openedPages = new WeakMap<RawIndex, Map<number, Map<string, Map<string, string>>>>();

function openedEntriesOf(index: RawIndex, pageNum: number): Map<string, Map<string, string>> {
  let pages = openedPages.get(index);
  if (!pages) openedPages.set(index, (pages = new Map()));
  let entries = pages.get(pageNum);
  if (!entries) pages.set(pageNum, (entries = openedEntries(index, pageNum)));
  return entries;
}

/**
 * The resource entries of the forms a page draws (forms inside forms too), by category;
 * a name two forms define differently is left out, as which one an object meant cannot
 * be told.
 */
function formEntries(index: RawIndex, pageNum: number): Map<string, Map<string, string>> {
  const byCategory = new Map<string, Map<string, string>>();
  const clashing = new Set<string>();
  const visited = new Set<number>();
  const visit = (resources: string | null, depth: number) => {
    if (depth > MAX_DEPTH) return;
    for (const [, span] of entriesOf(index.resolve(entriesOf(resources).get('XObject')?.text))) {
      const num = parseRef(span.text)?.num;
      if (num === undefined || visited.has(num)) continue;
      visited.add(num);
      const dict = index.dictOf(num);
      if (index.dictName(dict, 'Subtype') !== 'Form') continue;
      const own = index.resolve(dict?.get('Resources')?.text);
      for (const category of CATEGORIES) {
        const known = byCategory.get(category) ?? new Map<string, string>();
        byCategory.set(category, known);
        for (const [name, value] of entriesOf(index.resolve(entriesOf(own).get(category)?.text))) {
          const text = value.text.trim();
          if ((known.get(name) ?? text) !== text) clashing.add(`${category}/${name}`);
          known.set(name, text);
        }
      }
      visit(own, depth + 1);
    }
  };
  visit(index.resolve(index.pageInherited(pageNum, 'Resources') ?? undefined), 0);
  for (const key of clashing) {
    const [category = '', name = ''] = key.split('/');
    byCategory.get(category)?.delete(name);
  }
  return byCategory;
}

/** The resource names a page's content uses, by category. */
function namedByContent(index: RawIndex, pageNum: number): Map<string, Set<string>> {
  const named = new Map<string, Set<string>>(CATEGORIES.map((category) => [category, new Set<string>()]));
  const add = (category: string, operand: string | undefined) => {
    if (operand?.startsWith('/')) named.get(category)?.add(operand.slice(1));
  };
  const content = bytesToLatin1(index.pageContent(pageNum) ?? new Uint8Array());
  for (const { operator, operands } of tokenizeContent(content)) {
    if (operator === 'gs') add('ExtGState', operands[0]);
    else if (operator === 'Tf') add('Font', operands[0]);
    else if (operator === 'Do') add('XObject', operands[0]);
    else if (operator === 'sh') add('Shading', operands[0]);
    else if (operator === 'scn' || operator === 'SCN') add('Pattern', operands.at(-1));
    else if ((operator === 'cs' || operator === 'CS') && !DEVICE_SPACES.has(operands[0]?.slice(1) ?? ''))
      add('ColorSpace', operands[0]);
    else if (operator === 'BDC' || operator === 'DP') add('Properties', operands[1]);
  }
  return named;
}

/** The opened file's objects that copied values refer to and the saved file lacks, with what they refer to. */
function missingObjects(opened: RawIndex, saved: RawIndex, values: string[]): UpdateObject[] {
  const pending = values.flatMap((value) => [...value.matchAll(REFERENCE)].map((match) => Number(match[1])));
  const seen = new Set<number>();
  const objects: UpdateObject[] = [];
  while (pending.length > 0) {
    const num = pending.pop() as number;
    if (seen.has(num) || saved.objectBody(num) !== null) continue;
    seen.add(num);
    const body = opened.objectBody(num);
    // An object whose generation is not 0 would be written under the wrong one.
    if (body === null || opened.generationOf(num) !== 0) continue;
    objects.push(textObject(num, body.trim()));
    pending.push(...[...body.matchAll(REFERENCE)].map((match) => Number(match[1])));
  }
  return objects;
}

/** The opened file read once per document: every save compares against it. */
const openedIndexes = new WeakMap<Uint8Array, RawIndex | null>();

export function openedIndex(bytes: Uint8Array): RawIndex | null {
  if (!openedIndexes.has(bytes)) openedIndexes.set(bytes, parseRawIndex(bytes));
  return openedIndexes.get(bytes) ?? null;
}

/**
 * The saved file with every page's resource entries that the engine dropped from a
 * dictionary put back, as one incremental update; null when none was dropped or the
 * files cannot be compared.
 */
export function restoreSharedResources(document: EditorDocument, saved: Uint8Array): Uint8Array | null {
  if (document.openedBytes.length === 0 || document.regeneratedPages().length === 0) return null;
  const opened = openedIndex(document.openedBytes);
  const index = parseRawIndex(saved);
  // Strings of an encrypted file cannot be copied into a file saved without its security.
  if (!opened || !index || opened.encrypted || index.encrypted || !index.fromXref) return null;
  const before = opened.pageNumbers();
  const after = index.pageNumbers();
  if (before.length !== after.length) return null;
  const regenerated = new Set(document.regeneratedPages());
  const holders = new Holders(index);
  const copied: string[] = [];
  after.forEach((pageNum, at) => {
    const named = regenerated.has(at) ? namedByContent(index, pageNum) : null;
    const resources = holders.resources(pageNum);
    const giveBack = (category: string, entries: Map<string, string>) => {
      const place = holders.category(resources, category);
      const present = holders.entries(holders.at(place));
      const missing = [...entries].filter(
        ([name]) => !present.has(name) && (named === null || named.get(category)?.has(name)),
      );
      if (missing.length === 0) return;
      holders.edit(place, (dict) => missing.reduce((text, [name, value]) => setKey(text, name, value), dict));
      copied.push(...missing.map(([, value]) => value));
    };
    for (const [category, entries] of openedEntriesOf(opened, before[at] as number))
      giveBack(category, entries);
    if (named === null) return;
    const undefinedNames = [...named].some(([category, names]) => {
      const present = holders.entries(holders.at(holders.category(resources, category)));
      return [...names].some((name) => !present.has(name));
    });
    if (undefinedNames)
      for (const [category, entries] of formEntries(opened, before[at] as number))
        giveBack(category, entries);
  });
  if (holders.changed.size === 0) return null;
  const objects = [...holders.changed].map(([num, dict]) => textObject(num, dict));
  return incrementalUpdate(index, [...objects, ...missingObjects(opened, index, copied)]);
}

/** The file with the resources other pages share given back; the file as it was when nothing was dropped or it cannot be. */
export function withSharedResources(document: EditorDocument, saved: Uint8Array): Uint8Array {
  try {
    return restoreSharedResources(document, saved) ?? saved;
  } catch {
    return saved;
  }
}
