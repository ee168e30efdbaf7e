import { zlibSync } from 'fflate';

import { inflate, MAX_INFLATED_STREAM } from '../../lib/inflate';

import { arrayItems, parseNumber, type Span } from './tokenizer';

export { inflate, MAX_INFLATED_STREAM };

/** Most the streams of one file may inflate to in all, at least: room for one stream at its limit. */
export const MIN_INFLATE_BUDGET = MAX_INFLATED_STREAM;

/**
 * What the streams read from one file may still inflate to. A small file of nested
 * or repeated bombs asks for gigabytes; a large file gets room in proportion to its size.
 */
export class InflateBudget {
  remaining: number;

  constructor(fileLength: number) {
    this.remaining = Math.max(MIN_INFLATE_BUDGET, 8 * fileLength);
  }
}

export function deflate(data: Uint8Array): Uint8Array {
  return zlibSync(data);
}

/** Undoes PNG row prediction (predictor 10 and above). */
export function unpredict(
  data: Uint8Array,
  colors: number,
  bitsPerComponent: number,
  columns: number,
): Uint8Array | null {
  const bytesPerPixel = Math.max(1, Math.ceil((colors * bitsPerComponent) / 8));
  const rowLength = Math.ceil((colors * bitsPerComponent * columns) / 8);
  // A row longer than the data is damage, not a picture to allocate.
  if (!(rowLength > 0) || rowLength >= data.length) return null;
  const rows = Math.floor(data.length / (rowLength + 1));
  const out = new Uint8Array(rows * rowLength);
  let previous = new Uint8Array(rowLength);
  for (let r = 0; r < rows; r += 1) {
    const filter = data[r * (rowLength + 1)] ?? 0;
    const row = data.subarray(r * (rowLength + 1) + 1, (r + 1) * (rowLength + 1));
    const current = new Uint8Array(rowLength);
    for (let i = 0; i < rowLength; i += 1) {
      const left = i >= bytesPerPixel ? (current[i - bytesPerPixel] ?? 0) : 0;
      const up = previous[i] ?? 0;
      const upLeft = i >= bytesPerPixel ? (previous[i - bytesPerPixel] ?? 0) : 0;
      const raw = row[i] ?? 0;
      let value: number;
      switch (filter) {
        case 0:
          value = raw;
          break;
        case 1:
          value = raw + left;
          break;
        case 2:
          value = raw + up;
          break;
        case 3:
          value = raw + ((left + up) >> 1);
          break;
        case 4: {
          const p = left + up - upLeft;
          const pa = Math.abs(p - left);
          const pb = Math.abs(p - up);
          const pc = Math.abs(p - upLeft);
          value = raw + (pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft);
          break;
        }
        default:
          return null;
      }
      current[i] = value & 0xff;
    }
    out.set(current, r * rowLength);
    previous = current;
  }
  return out;
}

/**
 * Decodes stream data under its dictionary's /Filter and /DecodeParms: none or a chain
 * of FlateDecode only; anything else (or a referenced filter) makes it unreadable, and
 * so does inflating past the stream's limit or the file's budget.
 */
export function decodeStream(
  entries: Map<string, Span>,
  raw: Uint8Array,
  budget?: InflateBudget,
): Uint8Array | null {
  const filterText = entries.get('Filter')?.text.trim();
  const parmsText = entries.get('DecodeParms')?.text.trim();
  if (filterText === undefined) return raw;
  if (/\bR$/.test(filterText) || (parmsText && /^\d+\s+\d+\s+R$/.test(parmsText))) return null;
  const filters = filterText.startsWith('[') ? arrayItems(filterText) : [filterText];
  if (filters.length === 0) return raw;
  if (!filters.every((filter) => filter.trim() === '/FlateDecode')) return null;
  let data: Uint8Array | null = raw;
  for (let i = 0; i < filters.length && data; i += 1) {
    data = inflate(data, Math.min(MAX_INFLATED_STREAM, budget?.remaining ?? MAX_INFLATED_STREAM));
    if (data && budget) budget.remaining -= data.length;
  }
  if (!data || !parmsText || parmsText === 'null') return data;
  const parms = parmsText.startsWith('[') ? arrayItems(parmsText).pop() : parmsText;
  const read = (key: string, fallback: number) => {
    const match = new RegExp(`/${key}\\s+(\\d+)`).exec(parms ?? '');
    return match ? (parseNumber(match[1]) ?? fallback) : fallback;
  };
  const predictor = read('Predictor', 1);
  if (predictor < 10) return data;
  return unpredict(data, read('Colors', 1), read('BitsPerComponent', 8), read('Columns', 1));
}
