// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { formEntries } from '../../server/testReplies';
import { redactOperationConfig } from './operation';
import {
  addRedactWord,
  defaultRedactParameters,
  readPadding,
  validateRedactParameters,
  type RedactParameters,
} from './parameters';

const pdf = new File(['%PDF'], 'a.pdf', { type: 'application/pdf' });
const withWords = (words: string[], more: Partial<RedactParameters> = {}): RedactParameters => ({
  ...defaultRedactParameters,
  wordsToRedact: words,
  ...more,
});

describe('automatic redaction request', () => {
  it('sends the words joined by line feeds and the colour without "#"', () => {
    const form = redactOperationConfig.buildFormData(
      withWords(['Confidential', ' Top-Secret '], { redactColor: '#ff0000', caseSensitive: true }),
      pdf,
    );
    expect(formEntries(form)).toEqual([
      ['listOfText', 'Confidential\nTop-Secret'],
      ['useRegex', 'false'],
      ['wholeWordSearch', 'false'],
      ['caseSensitive', 'true'],
      ['redactColor', 'ff0000'],
      ['customPadding', '0.1'],
      ['convertPDFToImage', 'false'],
      ['fileInput', '<a.pdf>'],
    ]);
  });

  it.each<[string, RedactParameters, boolean]>([
    ['one word', withWords(['secret']), true],
    ['no words', withWords([]), false],
    ['only blanks', withWords(['  ']), false],
    ['manual mode', withWords(['secret'], { mode: 'manual' }), false],
  ])('is valid with %s: %s', (_name, parameters, valid) => {
    expect(validateRedactParameters(parameters)).toBe(valid);
  });
});

describe('redaction words and padding', () => {
  it.each<[string[], string, string[]]>([
    [[], 'Confidential', ['Confidential']],
    [['a'], '  b ', ['a', 'b']],
    [['a'], '   ', ['a']],
    [['a'], 'a', ['a']],
  ])('adding to %j the word %j gives %j', (words, word, expected) => {
    expect(addRedactWord(words, word)).toEqual(expected);
  });

  it.each<[unknown, number]>([
    [2.5, 2.5],
    ['', 0.1],
    ['abc', 0.1],
    [-1, 0],
    [25, 10],
  ])('reads padding %j as %d', (value, expected) => {
    expect(readPadding(value)).toBe(expected);
  });
});
