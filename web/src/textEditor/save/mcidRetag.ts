import type { EditorDocument } from '../model/editorDocument';
import { tokenizeContent } from '../pdfRaw/contentTokens';
import { leadingDict, setKey } from '../pdfRaw/dictEdit';
import { incrementalUpdate, streamObject, textObject, type UpdateObject } from '../pdfRaw/incrementalWriter';
import { bytesToLatin1, latin1ToBytes } from '../pdfRaw/latin1';
import { parseRawIndex, type RawIndex } from '../pdfRaw/rawIndex';
import { deflate } from '../pdfRaw/streams';
import { arrayItems, dictEntries, parseNumber, parseRef, type Span } from '../pdfRaw/tokenizer';

const MAX_TREE_DEPTH = 32;

/** The number-tree entry for a key: the node object that holds it and the value's span in its body. */
export function numberTreeEntry(
  index: RawIndex,
  root: number,
  key: number,
): { holder: number; span: Span } | null {
  const visited = new Set<number>();
  const search = (num: number, depth: number): { holder: number; span: Span } | null => {
    if (depth > MAX_TREE_DEPTH || visited.has(num)) return null;
    visited.add(num);
    const body = index.objectBody(num);
    const entries = body === null ? null : dictEntries(body, 0)?.entries;
    if (!body || !entries) return null;
    const nums = entries.get('Nums');
    if (nums) {
      const items = arrayItems(nums.text);
      // Walk the pairs keeping absolute positions inside the body.
      let cursor = nums.start + 1;
      for (let k = 0; k + 1 < items.length; k += 2) {
        const keyText = items[k] as string;
        const valueText = items[k + 1] as string;
        const keyAt = body.indexOf(keyText, cursor);
        const valueAt = body.indexOf(valueText, keyAt + keyText.length);
        cursor = valueAt + valueText.length;
        if (parseNumber(keyText) === key)
          return { holder: num, span: { start: valueAt, end: valueAt + valueText.length, text: valueText } };
      }
    }
    for (const kid of arrayItems(index.resolve(entries.get('Kids')?.text) ?? '')) {
      const ref = parseRef(kid);
      if (!ref) continue;
      const limits = arrayItems(index.resolve(index.dictOf(ref.num)?.get('Limits')?.text) ?? '').map((v) =>
        parseNumber(v),
      );
      if (limits.length === 2 && (key < (limits[0] ?? -Infinity) || key > (limits[1] ?? Infinity))) continue;
      const found = search(ref.num, depth + 1);
      if (found) return found;
    }
    return null;
  };
  return search(root, 0);
}

interface Site {
  mcid: number;
  /** Position of the number in the stream text; -1 for sites named through /Properties. */
  at: number;
  length: number;
}

function mcidSites(content: string, properties: Map<string, number>): Site[] {
  const sites: Site[] = [];
  for (const op of tokenizeContent(content)) {
    if (op.operator !== 'BDC') continue;
    const operand = op.operands[1] ?? '';
    if (operand.startsWith('/')) {
      const mcid = properties.get(operand.slice(1));
      if (mcid !== undefined) sites.push({ mcid, at: -1, length: 0 });
      continue;
    }
    const dictAt = content.indexOf(operand, op.start);
    const span = dictEntries(content, dictAt)?.entries.get('MCID');
    const mcid = parseNumber(span?.text);
    if (span && mcid !== null && Number.isInteger(mcid))
      sites.push({ mcid, at: span.start, length: span.end - span.start });
  }
  return sites;
}

/** The page's named marked-content properties, as dictionary text. */
export function markedContentProperties(index: RawIndex, page: number): Map<string, string> {
  const resources = index.resolve(index.pageInherited(page, 'Resources') ?? undefined);
  const properties = index.resolve(
    resources ? dictEntries(resources, 0)?.entries.get('Properties')?.text : undefined,
  );
  const found = new Map<string, string>();
  for (const [name, span] of dictEntries(properties ?? '', 0)?.entries ?? []) {
    const dict = index.resolve(span.text);
    if (dict?.startsWith('<<')) found.set(name, dict);
  }
  return found;
}

function propertiesMcids(index: RawIndex, page: number): Map<string, number> {
  const found = new Map<string, number>();
  for (const [name, dict] of markedContentProperties(index, page)) {
    const mcid = parseNumber(dictEntries(dict, 0)?.entries.get('MCID')?.text);
    if (mcid !== null) found.set(name, mcid);
  }
  return found;
}

function pageMcids(index: RawIndex, page: number): Set<number> {
  const content = index.pageContent(page);
  return new Set(
    content ? mcidSites(bytesToLatin1(content), propertiesMcids(index, page)).map((site) => site.mcid) : [],
  );
}

/**
 * Regeneration copies a marked-content id onto every object made from one original,
 * so an id can occur several times on a page. Repeats get fresh ids that point to the
 * same structure element; ids that vanished from the page are unlinked. One
 * incremental update; null when nothing needed changing.
 */
export function retagMarkedContent(document: EditorDocument, saved: Uint8Array): Uint8Array | null {
  const index = parseRawIndex(saved);
  if (!index || index.encrypted) return null;
  const treeRoot = index.dictRef(index.dictOf(index.root), 'StructTreeRoot');
  const parentTree = treeRoot === null ? null : index.dictRef(index.dictOf(treeRoot), 'ParentTree');
  if (parentTree === null) return null;
  const original = document.openedBytes.length > 0 ? parseRawIndex(document.openedBytes) : null;
  const usage = new Map<number, number>();
  for (const page of index.pageNumbers())
    for (const ref of index.contentRefs(index.objectBody(page) ?? ''))
      usage.set(ref, (usage.get(ref) ?? 0) + 1);
  const objects: UpdateObject[] = [];
  for (const pageIndex of document.regeneratedPages()) {
    const page = index.pageNumberAt(pageIndex);
    const body = page === null ? null : index.objectBody(page);
    if (page === null || body === null) continue;
    const refs = index.contentRefs(body);
    if (refs.some((ref) => (usage.get(ref) ?? 0) > 1)) continue;
    const structParents = index.dictInt(index.dictOf(page), 'StructParents');
    const entry = structParents === null ? null : numberTreeEntry(index, parentTree, structParents);
    const arrayText = entry ? index.resolve(entry.span.text) : null;
    if (!entry || !arrayText?.startsWith('[')) continue;
    const items = arrayItems(arrayText);
    const properties = propertiesMcids(index, page);
    const streams = refs.map((ref) => ({
      ref,
      text: bytesToLatin1(index.streamData(ref) ?? new Uint8Array()),
    }));
    const sites = streams.map((stream) => mcidSites(stream.text, properties));
    let nextFree = Math.max(items.length - 1, ...sites.flat().map((site) => site.mcid)) + 1;
    const seen = new Set<number>();
    const replacements = streams.map(() => [] as { at: number; length: number; value: number }[]);
    const additions = new Map<number, { after: number; mcid: number }[]>();
    sites.forEach((list, s) =>
      list.forEach((site) => {
        if (!seen.has(site.mcid) || site.at < 0) {
          seen.add(site.mcid);
          return;
        }
        const element = parseRef(items[site.mcid])?.num;
        if (element === undefined) return;
        const mcid = nextFree;
        nextFree += 1;
        while (items.length <= mcid) items.push('null');
        items[mcid] = `${element} 0 R`;
        additions.set(element, [...(additions.get(element) ?? []), { after: site.mcid, mcid }]);
        replacements[s]?.push({ at: site.at, length: site.length, value: mcid });
        seen.add(mcid);
      }),
    );
    const before = original ? (original.pageNumberAt(pageIndex) ?? null) : null;
    const previous = original && before !== null ? pageMcids(original, before) : new Set<number>();
    const removed = new Map<number, Set<number>>();
    items.forEach((item, mcid) => {
      const element = parseRef(item)?.num;
      if (element === undefined || seen.has(mcid) || !previous.has(mcid)) return;
      removed.set(element, (removed.get(element) ?? new Set()).add(mcid));
      items[mcid] = 'null';
    });
    if (replacements.every((list) => list.length === 0) && removed.size === 0) continue;
    streams.forEach((stream, s) => {
      const list = replacements[s] ?? [];
      if (list.length === 0) return;
      let text = stream.text;
      for (const change of [...list].sort((p, q) => q.at - p.at))
        text = text.slice(0, change.at) + String(change.value) + text.slice(change.at + change.length);
      objects.push(streamObject(stream.ref, '/Filter /FlateDecode', deflate(latin1ToBytes(text))));
    });
    const array = `[${items.join(' ')}]`;
    const arrayRef = parseRef(entry.span.text);
    if (arrayRef) objects.push(textObject(arrayRef.num, array));
    else {
      const holder = index.objectBody(entry.holder) ?? '';
      objects.push(
        textObject(
          entry.holder,
          (holder.slice(0, entry.span.start) + array + holder.slice(entry.span.end)).trim(),
        ),
      );
    }
    for (const element of new Set([...additions.keys(), ...removed.keys()])) {
      const elementBody = index.objectBody(element);
      const dict = elementBody === null ? null : leadingDict(elementBody);
      if (!dict) continue;
      const entries = dictEntries(dict, 0)?.entries;
      const onThisPage = index.dictRef(entries ?? null, 'Pg') === page;
      const kids = index.resolve(entries?.get('K')?.text) ?? '';
      const list = kids.startsWith('[') ? arrayItems(kids) : kids ? [kids] : [];
      const gone = removed.get(element) ?? new Set<number>();
      const pending = [...(additions.get(element) ?? [])];
      const asKid = (mcid: number) =>
        onThisPage ? String(mcid) : `<< /Type /MCR /Pg ${page} 0 R /MCID ${mcid} >>`;
      const next: string[] = [];
      for (const kid of list) {
        const mcid = parseNumber(kid);
        if (mcid !== null && onThisPage && gone.has(mcid)) continue;
        next.push(kid);
        if (mcid === null) continue;
        for (const addition of pending.filter((a) => a.after === mcid)) next.push(asKid(addition.mcid));
      }
      const placed = new Set(list.map((kid) => parseNumber(kid)));
      for (const addition of pending.filter((a) => !placed.has(a.after))) next.push(asKid(addition.mcid));
      objects.push(textObject(element, setKey(dict, 'K', `[${next.join(' ')}]`)));
    }
  }
  return objects.length > 0 ? incrementalUpdate(index, objects) : null;
}
