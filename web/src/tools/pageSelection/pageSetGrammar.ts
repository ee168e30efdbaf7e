/**
 * The page-selection expression language, evaluated straight into page sets.
 * A page set over 1..N is a bitmap of N + 1 flags (index 0 unused), so union,
 * intersection and negation stay linear in the page count whatever the input.
 */

export class PageSelectionSyntaxError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'PageSelectionSyntaxError';
  }
}

export type PageSet = Uint8Array;

const KEYWORD_PATTERN = /[A-Za-z]+/y;
const DIGITS_PATTERN = /\d+/y;

class Parser {
  private position = 0;

  constructor(
    private readonly text: string,
    private readonly pageCount: number,
  ) {}

  parse(): PageSet {
    const result = this.disjunction();
    this.skipSpace();
    if (this.position < this.text.length) throw new PageSelectionSyntaxError('Unexpected trailing input');
    return result;
  }

  private disjunction(): PageSet {
    let result = this.conjunction();
    while (this.takeSeparator()) result = union(result, this.conjunction());
    return result;
  }

  private conjunction(): PageSet {
    let result = this.unary();
    while (this.takeSymbol('&') || this.takeWord('and')) result = intersection(result, this.unary());
    return result;
  }

  private unary(): PageSet {
    if (this.takeSymbol('!') || this.takeWord('not')) return complement(this.unary());
    return this.primary();
  }

  private primary(): PageSet {
    if (this.takeSymbol('(')) {
      const inner = this.disjunction();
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
  private tryProgression(): PageSet | null {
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
  private progression(step: bigint, offset: bigint): PageSet {
    const pages = emptySet(this.pageCount);
    if (step < 1n) return pages;
    const limit = BigInt(this.pageCount);
    let s = ceilDiv(1n - offset, step);
    if (s < 0n) s = 0n;
    for (let page = step * s + offset; page <= limit; page += step) pages[Number(page)] = 1;
    return pages;
  }

  private range(first: bigint, last: bigint): PageSet {
    const pages = emptySet(this.pageCount);
    const from = first < 1n ? 1 : Number(first);
    const to = last > BigInt(this.pageCount) ? this.pageCount : Number(last);
    pages.fill(1, from, Math.max(from, to + 1));
    return pages;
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

function union(left: PageSet, right: PageSet): PageSet {
  return left.map((flag, page) => flag | (right[page] ?? 0));
}

function intersection(left: PageSet, right: PageSet): PageSet {
  return left.map((flag, page) => flag & (right[page] ?? 0));
}

function complement(operand: PageSet): PageSet {
  return operand.map((flag, page) => (page === 0 || flag ? 0 : 1));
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
