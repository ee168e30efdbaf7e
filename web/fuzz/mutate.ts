// Byte-level mutation of seed inputs. Besides the usual flips, inserts and splices it
// repeats chunks and tokens many times over, because the faults a parser of outside
// data hides are mostly about depth and length: nesting a thousand levels deep, a
// list of a hundred thousand items, a megabyte of one character.

import { concatBytes } from '../src/lib/concatBytes';

/** A small seeded generator (mulberry32), so a run can be repeated from its seed. */
export class Random {
  private state: number;

  constructor(seed: number) {
    this.state = seed >>> 0;
  }

  next(): number {
    this.state = (this.state + 0x6d2b79f5) >>> 0;
    let t = this.state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  }

  /** An integer in [0, bound). */
  below(bound: number): number {
    return Math.floor(this.next() * bound);
  }

  pick<T>(items: readonly T[]): T {
    return items[this.below(items.length)] as T;
  }

  /** Mostly small counts, sometimes very large ones. */
  count(max: number): number {
    const roll = this.next();
    if (roll < 0.6) return 1 + this.below(4);
    if (roll < 0.85) return 1 + this.below(Math.min(max, 64));
    return 1 + this.below(max);
  }
}

const INTERESTING = [
  0, 1, 0x7f, 0x80, 0xff, 0x0a, 0x0d, 0x20, 0x22, 0x28, 0x29, 0x5b, 0x5d, 0x7b, 0x7d, 0x3c, 0x3e,
];

const encoder = new TextEncoder();

const concat = (...parts: Uint8Array[]): Uint8Array => concatBytes(parts);

function repeat(chunk: Uint8Array, times: number): Uint8Array {
  const out = new Uint8Array(chunk.length * times);
  for (let i = 0; i < times; i += 1) out.set(chunk, i * chunk.length);
  return out;
}

export class Mutator {
  private readonly tokens: Uint8Array[];

  constructor(
    private readonly random: Random,
    tokens: readonly string[],
    private readonly maxLength: number,
  ) {
    this.tokens = tokens.map((token) => encoder.encode(token));
  }

  /** One to eight stacked mutations of `input`, `other` giving material for splices. */
  mutate(input: Uint8Array, other: Uint8Array): Uint8Array {
    let data = input;
    const rounds = 1 + this.random.below(8);
    for (let round = 0; round < rounds; round += 1) data = this.once(data, other);
    return data.length > this.maxLength ? data.subarray(0, this.maxLength) : data;
  }

  private once(data: Uint8Array, other: Uint8Array): Uint8Array {
    const r = this.random;
    const at = r.below(data.length + 1);
    const span = Math.min(data.length - at, r.count(256));
    switch (r.below(10)) {
      case 0: {
        if (data.length === 0) return data;
        const copy = data.slice();
        const i = r.below(copy.length);
        copy[i] = (copy[i] ?? 0) ^ (1 << r.below(8));
        return copy;
      }
      case 1: {
        if (data.length === 0) return data;
        const copy = data.slice();
        copy[r.below(copy.length)] = r.next() < 0.5 ? r.pick(INTERESTING) : r.below(256);
        return copy;
      }
      case 2: {
        const bytes = new Uint8Array(r.count(32)).map(() => r.below(256));
        return concat(data.subarray(0, at), bytes, data.subarray(at));
      }
      case 3:
        return concat(data.subarray(0, at), data.subarray(at + span));
      case 4: {
        // A chunk repeated in place: lists and nesting grow.
        const chunk = data.subarray(at, at + Math.max(1, span));
        const times = r.count(Math.max(1, Math.floor(this.maxLength / Math.max(1, chunk.length))));
        return concat(data.subarray(0, at), repeat(chunk, times), data.subarray(at));
      }
      case 5:
      case 6: {
        if (this.tokens.length === 0) return data;
        const token = r.pick(this.tokens);
        const times = r.count(Math.max(1, Math.floor(this.maxLength / Math.max(1, token.length))));
        return concat(data.subarray(0, at), repeat(token, times), data.subarray(at));
      }
      case 7: {
        // A token opened many times and closed as often: balanced depth.
        if (this.tokens.length < 2) return data;
        const open = r.pick(this.tokens);
        const close = r.pick(this.tokens);
        const times = r.count(Math.max(1, Math.floor(this.maxLength / (open.length + close.length + 1))));
        const middle = data.subarray(at, at + span);
        return concat(
          data.subarray(0, at),
          repeat(open, times),
          middle,
          repeat(close, times),
          data.subarray(at + span),
        );
      }
      case 8: {
        const from = r.below(other.length + 1);
        const piece = other.subarray(from, from + r.count(4096));
        return concat(data.subarray(0, at), piece, data.subarray(at + (r.next() < 0.5 ? span : 0)));
      }
      default: {
        if (data.length === 0) return data;
        const to = r.below(data.length);
        const copy = data.slice();
        copy.copyWithin(to, at, at + span);
        return copy;
      }
    }
  }
}
