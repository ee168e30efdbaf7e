// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { evaluatePageSelection, evaluatePageSelectionWithWarning } from './evaluatePageSelection';
import { isValidPageField } from './pageFieldCheck';
import { PageSelectionSyntaxError, parsePageSet } from './pageSetGrammar';
import { hasSyntaxIssue } from './PageSelectionSyntaxHint';

const upTo = (last: number, from = 1) => Array.from({ length: last - from + 1 }, (_, i) => from + i);

describe('page selection expressions', () => {
  it.each<[string, number, number[]]>([
    ['1-50 & even', 10, [2, 4, 6, 8, 10]],
    ['3n & not 30', 40, [3, 6, 9, 12, 15, 18, 21, 24, 27, 33, 36, 39]],
    ['10-5', 10, upTo(10, 5)],
    ['0', 10, []],
    ['99', 10, []],
    ['0-3', 10, [1, 2, 3]],
    ['20-30', 10, []],
    ['2n-1', 9, [1, 3, 5, 7, 9]],
    ['odd', 9, [1, 3, 5, 7, 9]],
    ['EVEN', 7, [2, 4, 6]],
    ['0n+4', 10, []],
    ['n', 10, []],
    ['NOT 1', 4, [2, 3, 4]],
    ['not 1', 4, [2, 3, 4]],
    ['!1', 4, [2, 3, 4]],
    ['(1-3 | 7) and odd', 10, [1, 3, 7]],
    ['3n', 10, [3, 6, 9]],
    ['4n+1', 10, [1, 5, 9]],
    ['3 * n + 1', 10, [1, 4, 7, 10]],
    ['1, 2 or 5', 10, [1, 2, 5]],
    ['all', 3, [1, 2, 3]],
    ['all & !all', 3, []],
    ['1,1,1', 3, [1]],
    ['1-50, 451-500', 500, [...upTo(50), ...upTo(500, 451)]],
    ['1-20 & odd & !5-7', 30, [1, 3, 9, 11, 13, 15, 17, 19]],
    ['  2  ', 3, [2]],
    ['', 10, []],
    ['1-3', 0, []],
    ['1-3', 2.9, [1, 2]],
    ['1-3', -4, []],
  ])('%j on %d pages', (text, pageCount, expected) => {
    expect(evaluatePageSelection(text, pageCount)).toEqual(expected);
  });

  it.each<[string, number, number[], string | null]>([
    ['1,,3', 10, [1, 3], 'Malformed expression. Falling back to CSV interpretation.'],
    ['1-5, x', 10, upTo(5), "Malformed expression at: 'x'. Falling back to CSV interpretation."],
    ['5-', 10, [], "Malformed expression at: '5-'. Falling back to CSV interpretation."],
    ['(1-3', 10, [], "Malformed expression at: '(1-3'. Falling back to CSV interpretation."],
    ['8 - 2, 4n+', 10, upTo(8, 2), "Malformed expression at: '4n+'. Falling back to CSV interpretation."],
    ['1-3 & odd', 10, [1, 3], null],
  ])('%j falls back with its warning', (text, pageCount, pages, warning) => {
    expect(evaluatePageSelectionWithWarning(text, pageCount)).toEqual({ pages, warning });
  });

  // Pages of k*s + c (s >= 0) checked page by page rather than by walking s.
  function bruteProgression(step: bigint, offset: bigint, pageCount: number): number[] {
    if (step < 1n) return [];
    return upTo(pageCount).filter((page) => {
      const distance = BigInt(page) - offset;
      return distance >= 0n && distance % step === 0n;
    });
  }

  it('matches a page-by-page check for progressions, huge offsets included, without walking them', () => {
    const steps = [0n, 1n, 2n, 3n, 7n, 50n, 99999999999n];
    const offsets = [
      0n,
      1n,
      -1n,
      5n,
      -5n,
      37n,
      -99999999999n,
      -99999999998n,
      99999999999n,
      -123456789012345678901n,
    ];
    for (const step of steps) {
      for (const offset of offsets) {
        const sign = offset < 0n ? '-' : '+';
        const magnitude = offset < 0n ? -offset : offset;
        const expression = `${step}n${sign}${magnitude}`;
        for (const pageCount of [1, 10, 97]) {
          expect(evaluatePageSelection(expression, pageCount), `${expression} on ${pageCount}`).toEqual(
            bruteProgression(step, offset, pageCount),
          );
        }
      }
    }
  });

  // Walking s up from 0 would take about 10^11 steps here and never return.
  it('starts a progression at its first page of at least 1', () => {
    expect(evaluatePageSelection('1n-99999999999', 5)).toEqual(upTo(5));
    expect(evaluatePageSelection('2n-99999999999', 6)).toEqual([1, 3, 5]);
  });

  it('agrees with set arithmetic over random small expressions', () => {
    const pageCount = 12;
    const atoms: ReadonlyArray<readonly [string, (page: number) => boolean]> = [
      ['even', (p) => p % 2 === 0],
      ['odd', (p) => p % 2 === 1],
      ['3n+1', (p) => (p - 1) % 3 === 0],
      ['2-7', (p) => p >= 2 && p <= 7],
      ['9-4', (p) => p >= 4 && p <= 9],
      ['5', (p) => p === 5],
      ['all', () => true],
    ];
    let seed = 7;
    const random = (limit: number) => {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      return seed % limit;
    };
    for (let round = 0; round < 300; round += 1) {
      const pick = () => atoms[random(atoms.length)] ?? atoms[0]!;
      const [a, inA] = pick();
      const [b, inB] = pick();
      const [c, inC] = pick();
      const expression = `${a} , not ${b} & ${c}`;
      const expected = upTo(pageCount).filter((p) => inA(p) || (!inB(p) && inC(p)));
      expect(evaluatePageSelection(expression, pageCount), expression).toEqual(expected);
    }
  });
});

// The syntax hint evaluates whatever is typed or pasted, on 100,000 pages when the
// count is unknown: depth and work are bounded before they are spent.
describe('expressions past the limits', () => {
  it.each([
    ['3,000 nested parentheses', `${'('.repeat(3000)}1${')'.repeat(3000)}`, 'Expression nested too deeply'],
    ['3,000 negations', `${'!'.repeat(3000)}1`, 'Expression nested too deeply'],
    ['4,000 negated pages', `${'!1,'.repeat(4000)}1`, 'Expression too complex'],
    ['4,000 intersected progressions', `${'3n&'.repeat(4000)}1`, 'Expression too complex'],
  ])('%s are a syntax error', (_, text, message) => {
    expect(() => parsePageSet(text, 100_000)).toThrow(new PageSelectionSyntaxError(message));
  });

  it('reads a list of 20,000 pages and ranges as it stands', () => {
    const pages = upTo(20_000);
    const text = pages.map((page) => (page % 7 === 0 ? `${page}-${page}` : String(page))).join(', ');
    expect(evaluatePageSelectionWithWarning(text, 100_000)).toEqual({ pages, warning: null });
  });
});

describe('page field check', () => {
  it.each(['1,3-5,8-', 'all', 'ALL', '2n+1', '1, 3 - 5', '(n+1)/2', '7'])('accepts %j', (text) => {
    expect(isValidPageField(text)).toBe(true);
  });

  it.each(['0', '01', '1,,2', '3-2x', '', '   ', 'even', '1-0', 'x', '1,'])('rejects %j', (text) => {
    expect(isValidPageField(text)).toBe(false);
  });

  it('reads white space of any length around and between items', () => {
    const spaces = ' '.repeat(100_000);
    expect(isValidPageField(`1${spaces},${spaces}2`)).toBe(true);
    expect(isValidPageField(`1${spaces}x`)).toBe(false);
  });
});

describe('syntax hint', () => {
  it.each<[string, number | undefined, boolean]>([
    ['', undefined, false],
    ['1-5 & odd', undefined, false],
    ['1,,3', undefined, true],
    ['200000', 0, false],
    ['not', 10, true],
  ])('%j (pages %s) shows the hint: %s', (text, pageCount, shown) => {
    expect(hasSyntaxIssue(text, pageCount)).toBe(shown);
  });
});
