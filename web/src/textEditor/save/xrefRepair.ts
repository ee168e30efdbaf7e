import { concatBytes } from '../../lib/concatBytes';
import { latin1ToBytes, bytesToLatin1 } from '../pdfRaw/latin1';
import { decodeStream } from '../pdfRaw/streams';
import { arrayItems, dictEntries, parseNumber } from '../pdfRaw/tokenizer';
import { headerAt, lastStartxref, readXrefChain, streamBytes } from '../pdfRaw/xrefChain';
import { streamObject } from '../pdfRaw/incrementalWriter';

const REWRITTEN_KEYS = new Set(['Type', 'W', 'Index', 'Size', 'Filter', 'DecodeParms', 'Length']);

/**
 * The engine's incremental save of a file whose newest cross-reference data is a
 * stream can write that stream without /Type /XRef, without its own entry and without
 * "endobj". This rewrites that last section in place (same object number, same
 * offset), so everything before it, a signed revision included, stays byte for byte.
 * Null when the section is not such a stream or cannot be read.
 */
export function repairLastXrefStream(bytes: Uint8Array): Uint8Array | null {
  const text = bytesToLatin1(bytes);
  const offset = lastStartxref(text);
  const header = offset >= 0 ? headerAt(text, offset) : null;
  if (!header) return null;
  const dict = dictEntries(text, header.bodyStart);
  if (!dict) return null;
  const raw = streamBytes(text, bytes, dict.entries, dict.end);
  const data = raw ? decodeStream(dict.entries, raw) : null;
  const widths = arrayItems(dict.entries.get('W')?.text ?? '').map((w) => parseNumber(w) ?? 0);
  if (!data || widths.length < 3) return null;
  const size = parseNumber(dict.entries.get('Size')?.text) ?? 0;
  const index = arrayItems(dict.entries.get('Index')?.text ?? `[0 ${size}]`).map((v) => parseNumber(v) ?? 0);
  const rowLength = widths.reduce((sum, w) => sum + w, 0);
  const rows = new Map<number, [number, number, number]>();
  const read = (at: number, width: number) => {
    let value = 0;
    for (let b = 0; b < width; b += 1) value = value * 256 + (data[at + b] ?? 0);
    return value;
  };
  let at = 0;
  for (let s = 0; s + 1 < index.length; s += 2) {
    for (let k = 0; k < (index[s + 1] ?? 0) && at + rowLength <= data.length; k += 1, at += rowLength) {
      const [w0, w1, w2] = widths as [number, number, number];
      rows.set((index[s] ?? 0) + k, [w0 === 0 ? 1 : read(at, w0), read(at + w0, w1), read(at + w0 + w1, w2)]);
    }
  }
  rows.set(header.num, [1, offset, 0]);
  const numbers = [...rows.keys()].sort((p, q) => p - q);
  const runs: [number, number][] = [];
  for (const num of numbers) {
    const last = runs[runs.length - 1];
    if (last && last[0] + last[1] === num) last[1] += 1;
    else runs.push([num, 1]);
  }
  const out = new Uint8Array(numbers.length * 7);
  numbers.forEach((num, i) => {
    const [type, second, third] = rows.get(num) as [number, number, number];
    out.set(
      [
        type,
        (second >>> 24) & 255,
        (second >>> 16) & 255,
        (second >>> 8) & 255,
        second & 255,
        (third >>> 8) & 255,
        third & 255,
      ],
      i * 7,
    );
  });
  const kept = [...dict.entries]
    .filter(([key]) => !REWRITTEN_KEYS.has(key))
    .map(([key, span]) => `/${key} ${span.text}`)
    .join(' ');
  const newSize = Math.max(size, header.num + 1, (numbers[numbers.length - 1] ?? 0) + 1);
  const entries = `/Type /XRef /W [1 4 2] /Index [${runs.map(([f, c]) => `${f} ${c}`).join(' ')}] /Size ${newSize} ${kept}`;
  const object = streamObject(header.num, entries, out);
  const repaired = concatBytes([
    bytes.subarray(0, offset),
    latin1ToBytes(`${header.num} ${header.gen} obj\n`),
    object.body,
    latin1ToBytes(`\nendobj\nstartxref\n${offset}\n%%EOF\n`),
  ]);
  return readXrefChain(repaired) ? repaired : null;
}
