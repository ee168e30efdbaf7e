/**
 * The page-selection expression language, evaluated straight into page sets.
 * A page set over 1..N is a bitmap of N + 1 flags (index 0 unused), so union,
 * intersection and negation stay linear in the page count whatever the input.
 * Single pages and ranges stay plain spans until an operator needs their bitmap, so a
 * long list costs its length plus one bitmap. The text is outside input (typed, pasted
 * or stored): nesting and the bitmap work are limited before they are spent.
 */

export class PageSelectionSyntaxError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'PageSelectionSyntaxError';
  }
}

export type PageSet = Uint8Array;

/** Pages from..to, already clamped to 1..N; empty when from > to. */
interface Span {
  from: number;
  to: number;
}

/** A set as an operator sees it: every bitmap it gets is its own, to change in place. */
type Term = PageSet | Span;

const isSpan = (term: Term): term is Span => !(term instanceof Uint8Array);

/** Parentheses and negations deeper than any expression a person writes. */
const MAX_DEPTH = 100;
/** Bitmap cells an expression may touch: hundreds of operators on 100,000 pages. */
const MIN_WORK = 1 << 25;

const KEYWORD_PATTERN = /[A-Za-z]+/y;
const DIGITS_PATTERN = /\d+/y;

class Parser {
  private position = 0;
  private depth = 0;
  private work = 0;
  private readonly workLimit: number;

  constructor(
    private readonly text: string,
    private readonly pageCount: number,
  ) {
    this.workLimit = Math.max(MIN_WORK, 16 * (pageCount + 1));
  }

  parse(): PageSet {
    const result = this.disjunction();
    this.skipSpace();
    if (this.position < this.text.length) throw new PageSelectionSyntaxError('Unexpected trailing input');
    return this.bitmap(result);
  }

  private disjunction(): Term {
    const first = this.conjunction();
    if (!this.takeSeparator()) return first;
    const result = this.bitmap(first);
    do {
      const next = this.conjunction();
      if (isSpan(next)) {
        this.spend(Math.max(0, next.to - next.from + 1));
        if (next.from <= next.to) result.fill(1, next.from, next.to + 1);
      } else {
        this.spend(result.length);
        for (let page = 1; page < result.length; page += 1) result[page]! |= next[page]!;
      }
    } while (this.takeSeparator());
    return result;
  }

  private conjunction(): Term {
    let result = this.unary();
    while (this.takeSymbol('&') || this.takeWord('and')) result = this.intersection(result, this.unary());
    return result;
  }

  private unary(): Term {
    if (this.takeSymbol('!') || this.takeWord('not')) {
      this.enter();
      const operand = this.bitmap(this.unary());
      this.depth -= 1;
      this.spend(operand.length);
      for (let page = 1; page < operand.length; page += 1) operand[page] = operand[page] ? 0 : 1;
      return operand;
    }
    return this.primary();
  }

  private intersection(left: Term, right: Term): Term {
    if (isSpan(left) && isSpan(right))
      return { from: Math.max(left.from, right.from), to: Math.min(left.to, right.to) };
    const [set, other] = isSpan(left) ? [right as PageSet, left] : [left, right];
    this.spend(set.length);
    if (isSpan(other)) {
      set.fill(0, 1, Math.max(1, Math.min(other.from, set.length)));
      set.fill(0, Math.max(1, other.to + 1));
    } else {
      for (let page = 1; page < set.length; page += 1) set[page]! &= other[page]!;
    }
    return set;
  }

  /** The term as a bitmap of its own. */
  private bitmap(term: Term): PageSet {
    if (!isSpan(term)) return term;
    this.spend(this.pageCount + 1);
    const pages = emptySet(this.pageCount);
    if (term.from <= term.to) pages.fill(1, term.from, term.to + 1);
    return pages;
  }

  private spend(cells: number): void {
    this.work += cells;
    if (this.work > this.workLimit) throw new PageSelectionSyntaxError('Expression too complex');
  }

  private enter(): void {
    this.depth += 1;
    if (this.depth > MAX_DEPTH) throw new PageSelectionSyntaxError('Expression nested too deeply');
  }

  private primary(): Term {
    if (this.takeSymbol('(')) {
      this.enter();
      const inner = this.disjunction();
      this.depth -= 1;
      if (!this.takeSymbol(')')) throw new PageSelectionSyntaxError('Expected )');
      return inner;
    }
    if (this.takeWord('even')) return this.progression(2n, 0n);
    if (this.takeWord('odd')) return this.progression(2n, -1n);
    if (this.takeWord('all')) return this.range(1n, BigInt(this.pageCount));

    const start = this.position;
    const progression = this.tryProgression();
    if (progression) return progression;
    this.position = start;

    const first = this.takeNumber();
    if (first === null) throw new PageSelectionSyntaxError('Expected primary');
    if (!this.takeSymbol('-')) return this.range(first, first);
    const last = this.takeNumber();
    if (last === null) throw new PageSelectionSyntaxError('Expected number');
    return first > last ? this.range(last, first) : this.range(first, last);
  }

  /** k, optional "*", n, optional sign with a number; null when this alternative does not apply. */
  private tryProgression(): Term | null {
    const step = this.takeNumber();
    if (step === null) return null;
    this.takeSymbol('*');
    this.skipSpace();
    const letter = this.text[this.position];
    if (letter !== 'n' && letter !== 'N') return null;
    if (/[A-Za-z]/.test(this.text[this.position + 1] ?? '')) return null;
    this.position += 1;
    let offset = 0n;
    const afterLetter = this.position;
    if (this.takeSymbol('+') || this.takeSymbol('-')) {
      const negative = this.text[this.position - 1] === '-';
      const value = this.takeNumber();
      if (value === null) return null;
      offset = negative ? -value : value;
    } else {
      this.position = afterLetter;
    }
    return this.progression(step, offset);
  }

  /**
   * Pages k*s + c for s = 0, 1, ... up to N, keeping those of at least 1. The
   * walk starts at the first s whose page is at least 1, so a large negative
   * offset costs nothing; the pages are the same as walking from s = 0.
   */
  private progression(step: bigint, offset: bigint): Term {
    if (step < 1n) return { from: 1, to: 0 };
    this.spend(this.pageCount + 1);
    const pages = emptySet(this.pageCount);
    const limit = BigInt(this.pageCount);
    let s = ceilDiv(1n - offset, step);
    if (s < 0n) s = 0n;
    for (let page = step * s + offset; page <= limit; page += step) pages[Number(page)] = 1;
    return pages;
  }

  private range(first: bigint, last: bigint): Span {
    const from = first < 1n ? 1 : first > BigInt(this.pageCount) ? this.pageCount + 1 : Number(first);
    const to = last > BigInt(this.pageCount) ? this.pageCount : Number(last);
    return { from, to };
  }

  private takeSeparator(): boolean {
    return this.takeSymbol(',') || this.takeSymbol('|') || this.takeWord('or');
  }

  private takeSymbol(symbol: string): boolean {
    this.skipSpace();
    if (this.text[this.position] !== symbol) return false;
    this.position += 1;
    return true;
  }

  /** Consumes the next word only when it is the given keyword, in any letter case. */
  private takeWord(word: string): boolean {
    this.skipSpace();
    KEYWORD_PATTERN.lastIndex = this.position;
    const match = KEYWORD_PATTERN.exec(this.text);
    if (!match || match[0].toLowerCase() !== word) return false;
    this.position += match[0].length;
    return true;
  }

  private takeNumber(): bigint | null {
    this.skipSpace();
    DIGITS_PATTERN.lastIndex = this.position;
    const match = DIGITS_PATTERN.exec(this.text);
    if (!match) return null;
    this.position += match[0].length;
    return BigInt(match[0]);
  }

  private skipSpace(): void {
    while (this.position < this.text.length && /\s/.test(this.text.charAt(this.position))) this.position += 1;
  }
}

function ceilDiv(numerator: bigint, denominator: bigint): bigint {
  const quotient = numerator / denominator;
  return quotient * denominator < numerator ? quotient + 1n : quotient;
}

export function emptySet(pageCount: number): PageSet {
  return new Uint8Array(pageCount + 1);
}

export function pagesOf(set: PageSet): number[] {
  const pages: number[] = [];
  for (let page = 1; page < set.length; page += 1) if (set[page]) pages.push(page);
  return pages;
}

/** Evaluates an expression over pages 1..pageCount; throws PageSelectionSyntaxError on a parse error. */
export function parsePageSet(text: string, pageCount: number): PageSet {
  return new Parser(text, pageCount).parse();
}
