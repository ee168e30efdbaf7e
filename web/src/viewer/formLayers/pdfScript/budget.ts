// What one run of a PDF script may cost. The parser and the interpreter recurse once
// per nesting level and per operator of a chain, so the text is measured before it is
// parsed; values are weighed as they are made, because a few lines of doubling ask for
// gigabytes and an array of arrays shared at every level expands exponentially.

/** Brackets open at once: far more than a form's script nests. */
export const MAX_NESTING = 32;
/** Operators in one statement: a chain's length is the parser's recursion depth. */
export const MAX_CHAIN = 1000;
/** Characters of script. */
export const MAX_SOURCE = 256 * 1024;
/** Weight of one value: a string's length; for a list, its items' weights and one per item. */
export const MAX_VALUE = 1024 * 1024;
/** Everything a run evaluates and builds, added up: steps, and the weight of every value made or shown. */
export const MAX_WORK = 16 * 1024 * 1024;

export class OverBudget extends Error {}

/** Words the small language has no use for; the parser recurses into most of them. */
const REFUSED_WORDS = new Set([
  'typeof',
  'void',
  'delete',
  'new',
  'await',
  'yield',
  'if',
  'else',
  'for',
  'while',
  'do',
  'with',
  'switch',
  'case',
  'default',
  'try',
  'catch',
  'finally',
  'throw',
  'return',
  'break',
  'continue',
  'class',
  'extends',
  'super',
  'in',
  'instanceof',
  'debugger',
  'export',
]);

const OPENERS = '([{';
const CLOSERS = ')]}';
const isWordChar = (code: number) =>
  (code >= 48 && code <= 57) ||
  (code >= 65 && code <= 90) ||
  (code >= 97 && code <= 122) ||
  code === 36 ||
  code === 95 ||
  code >= 0x80;
const isSpace = (c: string) =>
  c === ' ' || c === '\t' || c === '\n' || c === '\r' || c === '\v' || c === '\f';

/**
 * Reads the script's tokens once, without recursion: 'unsupported' at the first token
 * outside the small language (an operator other than + and =, a refused word, a
 * template with an expression, a regular expression), 'over' when brackets nest or an
 * operator chain runs past the limits, null when the parser may be given the text.
 * Unterminated strings and comments are left for the parser to report.
 */
export function measureScript(source: string): 'unsupported' | 'over' | null {
  if (source.length > MAX_SOURCE) return 'over';
  let depth = 0;
  let chain = 0;
  let i = 0;
  const n = source.length;
  while (i < n) {
    const c = source[i] as string;
    const code = source.charCodeAt(i);
    if (isSpace(c) || c === '\u00a0' || c === '\u2028' || c === '\u2029' || c === '\ufeff') {
      i += 1;
    } else if (c === '/' && source[i + 1] === '/') {
      while (
        i < n &&
        source[i] !== '\n' &&
        source[i] !== '\r' &&
        source[i] !== '\u2028' &&
        source[i] !== '\u2029'
      )
        i += 1;
    } else if (c === '/' && source[i + 1] === '*') {
      const end = source.indexOf('*/', i + 2);
      i = end < 0 ? n : end + 2;
    } else if (c === '"' || c === "'") {
      i += 1;
      while (i < n && source[i] !== c && source[i] !== '\n' && source[i] !== '\r')
        i += source[i] === '\\' ? 2 : 1;
      i += 1;
    } else if (c === '`') {
      i += 1;
      while (i < n && source[i] !== '`') {
        if (source[i] === '$' && source[i + 1] === '{') return 'unsupported';
        i += source[i] === '\\' ? 2 : 1;
      }
      i += 1;
    } else if (OPENERS.includes(c)) {
      depth += 1;
      if (depth > MAX_NESTING) return 'over';
      i += 1;
    } else if (CLOSERS.includes(c)) {
      depth = Math.max(0, depth - 1);
      i += 1;
    } else if (c === ';') {
      if (depth === 0) chain = 0;
      i += 1;
    } else if (c === ',' || c === '.') {
      i += 1;
    } else if (c === '+' || c === '=' || c === ':') {
      // "+=", "++", "==" and "=>" are operators of another language.
      const next = source[i + 1];
      if (next === '=' || next === '+' || next === '>') return 'unsupported';
      chain += 1;
      if (chain > MAX_CHAIN) return 'over';
      i += 1;
    } else if (isWordChar(code)) {
      const start = i;
      while (i < n && isWordChar(source.charCodeAt(i))) i += 1;
      if (REFUSED_WORDS.has(source.slice(start, i))) return 'unsupported';
    } else {
      return 'unsupported';
    }
  }
  return null;
}

type Weighable = string | number | boolean | null | undefined | object;

/** Steps and the weight of values, for one run. */
export class Budget {
  private work = 0;
  private readonly measured = new WeakMap<object, { weight: number; depth: number }>();

  /** One step of evaluation. */
  step(): void {
    this.spend(1);
  }

  spend(units: number): void {
    this.work += units;
    if (this.work > MAX_WORK) throw new OverBudget();
  }

  /** The weight and nesting of a value; a list or record is measured once, when it is made. */
  measure(value: Weighable): { weight: number; depth: number } {
    if (typeof value === 'string') return { weight: value.length, depth: 0 };
    if (value === null || typeof value !== 'object') return { weight: 1, depth: 0 };
    return this.measured.get(value) ?? { weight: 1, depth: 0 };
  }

  /** Records a new list or record made of `items`; past the limits the run ends. */
  made<T extends object>(value: T, items: readonly Weighable[]): T {
    let weight = 1;
    let depth = 0;
    for (const item of items) {
      const inner = this.measure(item);
      weight += inner.weight + 1;
      depth = Math.max(depth, inner.depth);
    }
    this.check(weight);
    if (depth + 1 > MAX_NESTING) throw new OverBudget();
    this.measured.set(value, { weight, depth: depth + 1 });
    return value;
  }

  /** Charges a string about to be made or a value about to be shown, by its weight. */
  check(weight: number): void {
    if (weight > MAX_VALUE) throw new OverBudget();
    this.spend(weight);
  }
}
