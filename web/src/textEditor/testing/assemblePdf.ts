import { deflate } from '../pdfRaw/streams';
import { concatBytes } from '../../lib/concatBytes';
import { latin1ToBytes } from '../pdfRaw/latin1';

/** Hand-assembled PDFs with exact cross-reference data, for the raw reader's edge cases. */

export interface RawObject {
  num: number;
  body: string;
}

export function page(contentsRef: string, parent = 2): string {
  return `<< /Type /Page /Parent ${parent} 0 R /MediaBox [0 0 200 200] /Contents ${contentsRef} /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>`;
}

export function stream(content: string, extra = ''): string {
  return `<< /Length ${content.length}${extra ? ` ${extra}` : ''} >>\nstream\n${content}\nendstream`;
}

/** Objects 1 (catalog), 2 (pages) and 3 (the page), with a one-line content stream in 4. */
export function basicObjects(text = 'Hello'): RawObject[] {
  return [
    { num: 1, body: '<< /Type /Catalog /Pages 2 0 R >>' },
    { num: 2, body: '<< /Type /Pages /Kids [3 0 R] /Count 1 >>' },
    { num: 3, body: page('4 0 R') },
    { num: 4, body: stream(`BT /F1 12 Tf 20 100 Td (${text}) Tj ET`) },
  ];
}

/**
 * A one-page file drawing `content` with the fonts named in `fonts` (the inside of the
 * page's /Font dictionary), and further objects numbered from 5 on.
 */
export function fontPagePdf(
  fonts: string,
  content: string,
  [width, height]: readonly [number, number] = [400, 400],
  objects: readonly string[] = [],
): Uint8Array {
  return latin1ToBytes(
    classicPdf([
      { num: 1, body: '<< /Type /Catalog /Pages 2 0 R >>' },
      { num: 2, body: '<< /Type /Pages /Kids [3 0 R] /Count 1 >>' },
      {
        num: 3,
        body: `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ${width} ${height}] /Contents 4 0 R /Resources << /Font << ${fonts} >> >> >>`,
      },
      { num: 4, body: stream(content) },
      ...objects.map((body, index) => ({ num: 5 + index, body })),
    ]),
  );
}

interface Built {
  text: string;
  offsets: Map<number, number>;
}

function writeObjects(prefix: string, objects: RawObject[]): Built {
  let text = prefix;
  const offsets = new Map<number, number>();
  for (const object of objects) {
    offsets.set(object.num, text.length);
    text += `${object.num} 0 obj\n${object.body}\nendobj\n`;
  }
  return { text, offsets };
}

function classicSection(
  offsets: Map<number, number>,
  size: number,
  free: number[] = [],
  withZero = true,
): string {
  const nums = [...offsets.keys(), ...free, ...(withZero ? [0] : [])].sort((p, q) => p - q);
  let section = 'xref\n';
  let i = 0;
  while (i < nums.length) {
    let j = i;
    while (j + 1 < nums.length && (nums[j + 1] as number) === (nums[j] as number) + 1) j += 1;
    section += `${nums[i]} ${j - i + 1}\n`;
    for (let k = i; k <= j; k += 1) {
      const num = nums[k] as number;
      if (num === 0) section += '0000000000 65535 f \n';
      else if (free.includes(num)) section += '0000000000 00001 f \n';
      else section += `${String(offsets.get(num)).padStart(10, '0')} 00000 n \n`;
    }
    i = j + 1;
  }
  void size;
  return section;
}

/** A file with a classic table; `trailerExtra` adds trailer entries. */
export function classicPdf(objects: RawObject[], trailerExtra = '', root = 1): string {
  const built = writeObjects('%PDF-1.7\n%\u00e2\u00e3\u00cf\u00d3\n', objects);
  const size = Math.max(...objects.map((o) => o.num)) + 1;
  const xrefAt = built.text.length;
  return `${built.text}${classicSection(built.offsets, size)}trailer\n<< /Size ${size} /Root ${root} 0 R${trailerExtra} >>\nstartxref\n${xrefAt}\n%%EOF\n`;
}

/** Appends a classic update section to a classic file. */
export function classicUpdate(
  base: string,
  objects: RawObject[],
  options: { free?: number[]; prev?: number; trailerExtra?: string } = {},
): string {
  const prev = options.prev ?? Number(/startxref\s+(\d+)\s+%%EOF\s*$/.exec(base)?.[1]);
  const built = writeObjects(base, objects);
  const size = Math.max(...objects.map((o) => o.num), ...(options.free ?? []), 4) + 1;
  const xrefAt = built.text.length;
  return `${built.text}${classicSection(built.offsets, size, options.free, false)}trailer\n<< /Size ${size} /Root 1 0 R /Prev ${prev}${options.trailerExtra ?? ''} >>\nstartxref\n${xrefAt}\n%%EOF\n`;
}

function xrefRows(entries: [number, number, number][], predictor: boolean): Uint8Array {
  const rowLength = 7;
  const rows: number[] = [];
  let previous = new Array<number>(rowLength).fill(0);
  for (const [type, second, third] of entries) {
    const row = [
      type,
      (second >>> 24) & 255,
      (second >>> 16) & 255,
      (second >>> 8) & 255,
      second & 255,
      (third >>> 8) & 255,
      third & 255,
    ];
    if (predictor) {
      rows.push(2, ...row.map((value, i) => (value - (previous[i] ?? 0) + 256) & 255));
      previous = row;
    } else rows.push(...row);
  }
  return new Uint8Array(rows);
}

/**
 * A file whose objects 2.. may sit in an object stream, listed by a cross-reference
 * stream (optionally PNG-predicted). `hybrid` also writes a classic table for the
 * uncompressed objects whose trailer points at the stream with /XRefStm.
 */
export function streamPdf(
  objects: RawObject[],
  options: { compressed?: number[]; predictor?: boolean; hybrid?: boolean; root?: number } = {},
): Uint8Array {
  const compressed = objects.filter((o) => options.compressed?.includes(o.num));
  const plain = objects.filter((o) => !options.compressed?.includes(o.num));
  const objStmNum = Math.max(...objects.map((o) => o.num)) + 1;
  const xrefNum = objStmNum + 1;
  let header = '';
  let bodies = '';
  for (const object of compressed) {
    header += `${object.num} ${bodies.length} `;
    bodies += `${object.body}\n`;
  }
  const objStmData = header + bodies;
  const all =
    compressed.length > 0
      ? [
          ...plain,
          {
            num: objStmNum,
            body: stream(objStmData, `/Type /ObjStm /N ${compressed.length} /First ${header.length}`),
          },
        ]
      : plain;
  const built = writeObjects('%PDF-1.7\n%\u00e2\u00e3\u00cf\u00d3\n', all);
  const xrefAt = built.text.length;
  const entries: [number, number, number][] = [];
  const size = xrefNum + 1;
  for (let num = 0; num < size; num += 1) {
    const compressedIndex = compressed.findIndex((o) => o.num === num);
    if (num === xrefNum) entries.push([1, xrefAt, 0]);
    else if (compressedIndex >= 0) entries.push([2, objStmNum, compressedIndex]);
    else if (built.offsets.has(num)) entries.push([1, built.offsets.get(num) as number, 0]);
    else entries.push([0, 0, 0]);
  }
  const data = deflate(xrefRows(entries, options.predictor ?? false));
  const parms = options.predictor ? ' /DecodeParms << /Predictor 12 /Columns 7 >>' : '';
  const xrefHead = `${xrefNum} 0 obj\n<< /Type /XRef /Size ${size} /W [1 4 2] /Root ${options.root ?? 1} 0 R /Filter /FlateDecode${parms} /Length ${data.length} >>\nstream\n`;
  const tail = `\nendstream\nendobj\n`;
  if (!options.hybrid) {
    return concatBytes([
      latin1ToBytes(built.text + xrefHead),
      data,
      latin1ToBytes(`${tail}startxref\n${xrefAt}\n%%EOF\n`),
    ]);
  }
  const afterStream = built.text.length + xrefHead.length + data.length + tail.length;
  const plainOffsets = new Map([...built.offsets].filter(([num]) => num !== objStmNum));
  const table = `${classicSection(plainOffsets, size)}trailer\n<< /Size ${size} /Root ${options.root ?? 1} 0 R /XRefStm ${xrefAt} >>\nstartxref\n${afterStream}\n%%EOF\n`;
  return concatBytes([latin1ToBytes(built.text + xrefHead), data, latin1ToBytes(tail + table)]);
}
