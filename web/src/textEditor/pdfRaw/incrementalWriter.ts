import { concatBytes } from '../../lib/concatBytes';
import { latin1ToBytes } from './latin1';
import type { RawIndex } from './rawIndex';

/** An object to add or replace: a dictionary or any direct value, or a stream. */
export interface UpdateObject {
  num: number;
  body: Uint8Array;
}

/** Trailer keys that describe one cross-reference section, not the document. */
export const SECTION_KEYS: ReadonlySet<string> = new Set([
  'Prev',
  'Size',
  'XRefStm',
  'Type',
  'W',
  'Index',
  'Filter',
  'DecodeParms',
  'Length',
]);

/** Trailer keys written fresh, or belonging to a cross-reference stream, and so never carried over. */
const NOT_CARRIED = new Set([...SECTION_KEYS, 'Root', 'ID']);

export function textObject(num: number, body: string): UpdateObject {
  return { num, body: latin1ToBytes(body) };
}

/** A stream object: its dictionary entries, /Length, then the data between "stream" and "endstream". */
export function streamObject(num: number, dictEntriesText: string, data: Uint8Array): UpdateObject {
  const head = latin1ToBytes(
    `<<${dictEntriesText ? ` ${dictEntriesText.trim()}` : ''} /Length ${data.length} >>\nstream\n`,
  );
  return { num, body: concatBytes([head, data, latin1ToBytes('\nendstream')]) };
}

function runsOf(numbers: number[]): [number, number][] {
  const runs: [number, number][] = [];
  for (const num of numbers) {
    const last = runs[runs.length - 1];
    if (last && last[0] + last[1] === num) last[1] += 1;
    else runs.push([num, 1]);
  }
  return runs;
}

/** Entries of the previous trailer that the new one keeps (/Info, /Encrypt and the like). */
function carriedEntries(index: RawIndex): string {
  return [...index.trailer]
    .filter(([key]) => !NOT_CARRIED.has(key))
    .map(([key, span]) => ` /${key} ${span.text}`)
    .join('');
}

/**
 * Appends objects as one incremental update with a section in the file's own
 * cross-reference form. Null when the file cannot take one: no startxref, a
 * duplicate number, or objects that were not located through the cross-reference data.
 */
export function incrementalUpdate(index: RawIndex, objects: readonly UpdateObject[]): Uint8Array | null {
  if (objects.length === 0) return index.bytes;
  if (index.startxref < 0 || !index.fromXref) return null;
  const numbers = objects.map((object) => object.num);
  if (new Set(numbers).size !== numbers.length) return null;
  const sorted = [...objects].sort((p, q) => p.num - q.num);
  const parts: Uint8Array[] = [index.bytes, latin1ToBytes('\n')];
  let length = index.bytes.length + 1;
  const offsets = new Map<number, { offset: number; gen: number }>();
  const push = (part: Uint8Array) => {
    parts.push(part);
    length += part.length;
  };
  const writeObject = (object: UpdateObject, gen: number) => {
    offsets.set(object.num, { offset: length, gen });
    push(latin1ToBytes(`${object.num} ${gen} obj\n`));
    push(object.body);
    push(latin1ToBytes('\nendobj\n'));
  };
  for (const object of sorted)
    writeObject(object, index.has(object.num) ? index.generationOf(object.num) : 0);
  const highestUpdated = sorted[sorted.length - 1]?.num ?? 0;
  const rootRef = `${index.root} ${index.generationOf(index.root)} R`;
  const id = index.idText ? ` /ID ${index.idText}` : '';
  if (!index.usesXrefStream) {
    const size = Math.max(index.highest + 1, highestUpdated + 1);
    const xrefAt = length;
    let section = 'xref\n';
    for (const [first, count] of runsOf(sorted.map((object) => object.num))) {
      section += `${first} ${count}\n`;
      for (let num = first; num < first + count; num += 1) {
        const entry = offsets.get(num) ?? { offset: 0, gen: 0 };
        section += `${String(entry.offset).padStart(10, '0')} ${String(entry.gen).padStart(5, '0')} n \n`;
      }
    }
    section += `trailer\n<< /Size ${size} /Root ${rootRef} /Prev ${index.startxref}${id}${carriedEntries(index)} >>\n`;
    section += `startxref\n${xrefAt}\n%%EOF\n`;
    push(latin1ToBytes(section));
    return concatBytes(parts);
  }
  const xrefNum = Math.max(index.highest, highestUpdated) + 1;
  const size = Math.max(index.highest + 1, highestUpdated + 1, xrefNum + 1);
  const xrefAt = length;
  offsets.set(xrefNum, { offset: xrefAt, gen: 0 });
  const listed = [...sorted.map((object) => object.num), xrefNum];
  const rows = new Uint8Array(listed.length * 7);
  listed.forEach((num, i) => {
    const entry = offsets.get(num) ?? { offset: 0, gen: 0 };
    const row = i * 7;
    rows[row] = 1;
    rows[row + 1] = (entry.offset >>> 24) & 0xff;
    rows[row + 2] = (entry.offset >>> 16) & 0xff;
    rows[row + 3] = (entry.offset >>> 8) & 0xff;
    rows[row + 4] = entry.offset & 0xff;
    rows[row + 5] = (entry.gen >>> 8) & 0xff;
    rows[row + 6] = entry.gen & 0xff;
  });
  const indexArray = runsOf(listed)
    .map(([first, count]) => `${first} ${count}`)
    .join(' ');
  const dict = `/Type /XRef /W [1 4 2] /Index [${indexArray}] /Size ${size} /Root ${rootRef} /Prev ${index.startxref}${id}${carriedEntries(index)}`;
  const xref = streamObject(xrefNum, dict, rows);
  push(latin1ToBytes(`${xrefNum} 0 obj\n`));
  push(xref.body);
  push(latin1ToBytes(`\nendobj\nstartxref\n${xrefAt}\n%%EOF\n`));
  return concatBytes(parts);
}
