// The difference of two token slices, token for token what walking the longest-common-
// subsequence table back from its end gives: equal tokens are unchanged; otherwise the
// edited side's token is taken as added when the table value does not drop, else the
// original's token as removed. The table itself would need length × length cells (a
// largest window makes that gigabytes), so only what the walk reads is kept: per row of
// the table one bit per column saying whether the value rises there, computed 32 columns
// at a time, with every ⌈√rows⌉-th row stored and the rows between recomputed per block
// when the walk reaches it.

export type DiffType = 'unchanged' | 'added' | 'removed';

export interface DiffToken {
  type: DiffType;
  text: string;
}

const WORD_BITS = 32;

/** Intern both slices as small numbers; tokens only one side has get -1 on the original's side. */
function internSlices(base: readonly string[], comparison: readonly string[]) {
  const ids = new Map<string, number>();
  const comparisonIds = new Int32Array(comparison.length);
  for (let j = 0; j < comparison.length; j += 1) {
    const text = comparison[j]!;
    let id = ids.get(text);
    if (id === undefined) {
      id = ids.size;
      ids.set(text, id);
    }
    comparisonIds[j] = id;
  }
  const baseIds = new Int32Array(base.length);
  let shared = false;
  for (let i = 0; i < base.length; i += 1) {
    const id = ids.get(base[i]!) ?? -1;
    baseIds[i] = id;
    if (id >= 0) shared = true;
  }
  return { baseIds, comparisonIds, symbolCount: ids.size, shared };
}

/** The columns of each symbol of the edited side, grouped by symbol (counting sort). */
function symbolColumns(comparisonIds: Int32Array, symbolCount: number) {
  const offsets = new Int32Array(symbolCount + 1);
  for (const id of comparisonIds) offsets[id + 1]! += 1;
  for (let s = 0; s < symbolCount; s += 1) offsets[s + 1]! += offsets[s]!;
  const fill = offsets.slice(0, symbolCount);
  const columns = new Int32Array(comparisonIds.length);
  for (let j = 0; j < comparisonIds.length; j += 1) {
    const id = comparisonIds[j]!;
    columns[fill[id]!] = j;
    fill[id]! += 1;
  }
  return { offsets, columns };
}

/**
 * Rows of the bit table. Row i holds, for the first i original tokens, a word array whose
 * bit j is 0 exactly when the table value rises at column j + 1 (the bit-parallel form).
 */
class RowTable {
  private readonly words: number;
  private readonly step: number;
  private readonly checkpoints: Uint32Array;
  private readonly block: Uint32Array;
  private readonly match = new Uint32Array(0);
  private blockStart = -1;

  constructor(
    private readonly baseIds: Int32Array,
    private readonly offsets: Int32Array,
    private readonly columns: Int32Array,
    width: number,
  ) {
    this.words = Math.max(1, Math.ceil(width / WORD_BITS));
    const rows = baseIds.length;
    this.step = Math.max(1, Math.ceil(Math.sqrt(rows + 1)));
    this.match = new Uint32Array(this.words);
    const checkpointCount = Math.floor(rows / this.step) + 1;
    this.checkpoints = new Uint32Array(checkpointCount * this.words);
    this.block = new Uint32Array(this.step * this.words);
    const row = new Uint32Array(this.words).fill(0xffffffff);
    this.checkpoints.set(row, 0);
    for (let i = 1; i <= rows; i += 1) {
      this.advance(row, baseIds[i - 1]!);
      if (i % this.step === 0) this.checkpoints.set(row, (i / this.step) * this.words);
    }
  }

  /** Whether the table value rises at column `column` (1-based) in row `row`. */
  rises(row: number, column: number): boolean {
    const start = row - (row % this.step);
    if (start !== this.blockStart) this.fillBlock(start);
    const bit = column - 1;
    const word = this.block[(row - start) * this.words + (bit >>> 5)]!;
    return ((word >>> (bit & 31)) & 1) === 0;
  }

  private fillBlock(start: number): void {
    const words = this.words;
    const row = this.checkpoints.slice((start / this.step) * words, (start / this.step + 1) * words);
    this.block.set(row, 0);
    const end = Math.min(start + this.step - 1, this.baseIds.length);
    for (let i = start + 1; i <= end; i += 1) {
      this.advance(row, this.baseIds[i - 1]!);
      this.block.set(row, (i - start) * words);
    }
    this.blockStart = start;
  }

  /** One row further: V' = (V + U) | (V − U), U being V's bits at the symbol's columns. */
  private advance(row: Uint32Array, symbol: number): void {
    if (symbol < 0) return;
    const from = this.offsets[symbol]!;
    const to = this.offsets[symbol + 1]!;
    const match = this.match;
    let lowest = this.words;
    for (let k = from; k < to; k += 1) {
      const column = this.columns[k]!;
      const word = column >>> 5;
      const bit = 1 << (column & 31);
      if (row[word]! & bit) {
        match[word] = (match[word]! | bit) >>> 0;
        if (word < lowest) lowest = word;
      }
    }
    let carry = 0;
    for (let w = lowest; w < this.words; w += 1) {
      const v = row[w]!;
      const u = match[w]!;
      if (u === 0 && carry === 0) continue;
      const sum = v + u + carry;
      carry = sum > 0xffffffff ? 1 : 0;
      // U lies inside V, so V − U never borrows: it is V without U's bits.
      row[w] = ((sum >>> 0) | (v & ~u)) >>> 0;
      match[w] = 0;
    }
  }
}

/** The difference of two slices, in order, as the table walk gives it. */
export function diffSlices(base: readonly string[], comparison: readonly string[]): DiffToken[] {
  let end = 0;
  // A shared tail is what the walk takes first anyway.
  while (
    end < base.length &&
    end < comparison.length &&
    base[base.length - 1 - end] === comparison[comparison.length - 1 - end]
  )
    end += 1;
  const baseHead = base.slice(0, base.length - end);
  const comparisonHead = comparison.slice(0, comparison.length - end);
  const { baseIds, comparisonIds, symbolCount, shared } = internSlices(baseHead, comparisonHead);
  const reversed: DiffToken[] = [];
  let i = baseHead.length;
  let j = comparisonHead.length;
  if (shared) {
    const { offsets, columns } = symbolColumns(comparisonIds, symbolCount);
    const table = new RowTable(baseIds, offsets, columns, comparisonHead.length);
    while (i > 0 && j > 0) {
      if (baseIds[i - 1] === comparisonIds[j - 1]) {
        reversed.push({ type: 'unchanged', text: baseHead[i - 1]! });
        i -= 1;
        j -= 1;
      } else if (!table.rises(i, j)) {
        reversed.push({ type: 'added', text: comparisonHead[j - 1]! });
        j -= 1;
      } else {
        reversed.push({ type: 'removed', text: baseHead[i - 1]! });
        i -= 1;
      }
    }
  }
  while (j > 0) {
    reversed.push({ type: 'added', text: comparisonHead[j - 1]! });
    j -= 1;
  }
  while (i > 0) {
    reversed.push({ type: 'removed', text: baseHead[i - 1]! });
    i -= 1;
  }
  reversed.reverse();
  for (let k = base.length - end; k < base.length; k += 1)
    reversed.push({ type: 'unchanged', text: base[k]! });
  return reversed;
}
