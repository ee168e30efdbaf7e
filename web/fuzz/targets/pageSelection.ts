import { evaluatePageSelectionWithWarning } from '../../src/tools/pageSelection/evaluatePageSelection';
import { isValidPageField } from '../../src/tools/pageSelection/pageFieldCheck';
import { decode, encode, expectThat, type FuzzTarget } from '../target';

const EXPRESSIONS = [
  '1-50',
  '451-500',
  '3n',
  '1-20 & odd & !5-7',
  '1-50, 451-500',
  '1-50 & even',
  '3n & not 30',
  '10-5',
  '0-3',
  '2n-1',
  '0n+4',
  'n',
  '1,,3',
  '1-5, x',
  'NOT 1',
  '(1-3 | 7) and odd',
  '1,3-5,8-',
  'all',
  '2n+1',
  '01',
  '3-2x',
];

/** The syntax hint's page count when none is known, and a short document. */
const PAGE_COUNTS = [100_000, 10];

export const pageSelection: FuzzTarget = {
  name: 'page-selection',
  maxLength: 128 * 1024,
  tokens: [
    '(',
    ')',
    '!',
    'not ',
    ' and ',
    ' or ',
    '&',
    '|',
    ',',
    ', ',
    '1',
    '-',
    '3n+1',
    'even',
    'all',
    ' ',
    '\t',
    '\u00a0',
    '99999999999999999999',
  ],
  async seeds() {
    return EXPRESSIONS.map(encode);
  },
  run(input) {
    const text = decode(input);
    for (const count of PAGE_COUNTS) {
      const { pages } = evaluatePageSelectionWithWarning(text, count);
      for (let i = 0; i < pages.length; i += 1) {
        const page = pages[i] as number;
        expectThat(Number.isInteger(page) && page >= 1 && page <= count, `page ${page} outside 1..${count}`);
        expectThat(i === 0 || page > (pages[i - 1] as number), 'pages sorted and unique');
      }
    }
    expectThat(typeof isValidPageField(text) === 'boolean', 'the field check answers yes or no');
  },
};
