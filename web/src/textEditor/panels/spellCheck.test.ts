import { afterEach, describe, expect, it } from 'vitest';

import { effectiveSpellLanguage, readSpellCheck, SPELLCHECK_KEY, writeSpellCheck } from './spellCheck';

afterEach(() => localStorage.clear());

describe('spell-check preference', () => {
  it.each([
    ['off', { enabled: false, lang: 'de' }, 'fr', null],
    ['automatic follows the interface', { enabled: true, lang: 'auto' }, 'fr', 'fr'],
    ['a chosen language', { enabled: true, lang: 'en-GB' }, 'fr', 'en-GB'],
    ['an interface tag with a region', { enabled: true, lang: 'auto' }, 'pt-BR', 'pt-BR'],
    ['a malformed stored tag is not used', { enabled: true, lang: 'x"><script' }, 'fr', null],
  ])('%s', (_, preference, ui, expected) => {
    expect(effectiveSpellLanguage(preference, ui)).toBe(expected);
  });

  it('reads the stored choice, and the default from anything unreadable', () => {
    expect(readSpellCheck()).toEqual({ enabled: false, lang: 'auto' });
    writeSpellCheck({ enabled: true, lang: 'de' });
    expect(JSON.parse(localStorage.getItem(SPELLCHECK_KEY)!)).toEqual({ enabled: true, lang: 'de' });
    expect(readSpellCheck()).toEqual({ enabled: true, lang: 'de' });
    localStorage.setItem(SPELLCHECK_KEY, '{not json');
    expect(readSpellCheck()).toEqual({ enabled: false, lang: 'auto' });
  });
});
