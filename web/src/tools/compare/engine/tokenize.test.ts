// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { removeMarkers } from './markers';
import { normalizeText, tokenize } from './tokenize';

describe('tokenize', () => {
  it.each([
    ['soft hyphen joins the word', 'co\u00ADoperate', ['cooperate']],
    ['zero-width marks vanish', 'zero\u200Bwidth \u200Fmark\u202A', ['zerowidth', 'mark']],
    [
      'curly quotes become straight',
      '\u201Cquoted\u201D \u2018it\u2019s\u2019',
      ['"', 'quoted', '"', "'", 'it', "'", 's', "'"],
    ],
    ['dashes become a hyphen', 'a\u2013b\u2014c', ['a', '-', 'b', '-', 'c']],
    ['no-break space separates', 'one\u00A0two', ['one', 'two']],
    ['a ligature is its letters', 'o\uFB03ce', ['office']],
    ['accented words stay whole', 'café crème', ['café', 'crème']],
    ['combining marks stay with their letter', 'cafe\u0301', ['café']],
    ['a Cyrillic word is one token', 'Привет, мир', ['Привет', ',', 'мир']],
    ['Greek digits and letters', 'αβγ 123abc', ['αβγ', '123abc']],
    ['Han letters one by one', '漢字', ['漢', '字']],
    ['Japanese kana one by one', 'ひらカナ', ['ひ', 'ら', 'カ', 'ナ']],
    ['Thai with its marks', 'กิน', ['กิ', 'น']],
    ['an emoji is one token', 'ok😀!', ['ok', '😀', '!']],
    [
      'ASCII gives words and single punctuation',
      'Hello, world_2 (x)',
      ['Hello', ',', 'world', '_', '2', '(', 'x', ')'],
    ],
    ['runs of space collapse', '  a \t\n b  ', ['a', 'b']],
  ])('%s', (_name, text, tokens) => {
    expect(tokenize(text)).toEqual(tokens);
  });

  it('tells apart letters the old ASCII pattern dropped', () => {
    expect(tokenize('café')).not.toEqual(tokenize('cafe'));
    expect(tokenize('é')).not.toEqual(tokenize('è'));
  });

  it('normalizes to the compatibility form with plain quotes and dashes', () => {
    expect(normalizeText(' \uFF21\u2019s \u2014 x ')).toBe("A's - x");
  });

  it('drops private-use tokens with their metadata when markers are removed', () => {
    const tokens = tokenize('a \uE000 b');
    expect(tokens).toEqual(['a', '\uE000', 'b']);
    const meta = tokens.map((_, index) => ({ page: 1, paragraph: index, bbox: null }));
    const kept = removeMarkers([...tokens, '\uE000PARA', '\uE000\u00B6', 'PARAMETERS'], [...meta, ...meta]);
    expect(kept.tokens).toEqual(['a', 'b', 'PARAMETERS']);
    expect(kept.metadata.map((m) => m.paragraph)).toEqual([0, 2, 2]);
  });
});
