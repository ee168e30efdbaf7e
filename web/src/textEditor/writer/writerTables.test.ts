// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { editorFontId, fallbackFamily } from '../commands/fallbackFamily';
import { removedBySanitising, sanitiseLatin1 } from './sanitise';
import { toStandard14 } from './standard14';
import { activeStrategy, STRATEGY_STORAGE_KEY } from './strategy';

describe('standard-14 mapping', () => {
  it.each([
    ['Times-Italic', 'Times-Italic'],
    ['ZapfDingbats', 'ZapfDingbats'],
    ['Georgia Bold', 'Times-Bold'],
    ['Consolas', 'Courier'],
    ['Menlo-BoldItalic', 'Courier-BoldOblique'],
    ['Source Code Pro Semibold', 'Courier-Bold'],
    ['Garamond Italic', 'Times-Italic'],
    ['Arial', 'Helvetica'],
    ['OpenSans-BlackOblique', 'Helvetica-BoldOblique'],
    ['DejaVu Serif', 'Times-Roman'],
  ])('%s → %s', (name, expected) => {
    expect(toStandard14(name)).toBe(expected);
  });
});

describe('Latin-1 sanitising', () => {
  it.each([
    ['plain ASCII', 'plain ASCII'],
    ['tab\tline\nret\r', 'tab\tline\nret\r'],
    ['a\u0001b\u007fc\u0085d', 'abcd'],
    ['no\u00a0break', 'no break'],
    ['café ÿ', 'café ÿ'],
    ['Ωmega €5 😀', 'mega 5 '],
  ])('%j → %j', (input, expected) => {
    expect(sanitiseLatin1(input)).toBe(expected);
  });

  it('names what it removed', () => {
    expect(removedBySanitising('Ωmega €5\u00a0😀')).toEqual(['Ω', '€', '😀']);
  });
});

describe('char-code strategy', () => {
  const storage = (value: string | null) => ({
    getItem: (key: string) => (key === STRATEGY_STORAGE_KEY ? value : null),
  });
  it.each([
    ['?charcodeStrategy=cmap', 'helvetica', 'cmap'],
    ['?charcodeStrategy=bogus', 'content-stream', 'content-stream'],
    ['', 'bogus', 'backend'],
    ['', null, 'backend'],
  ])('query %j with stored %j → %s', (search, stored, expected) => {
    expect(activeStrategy(search, storage(stored))).toBe(expected);
  });

  it('survives a storage that throws', () => {
    const broken = {
      getItem: () => {
        throw new Error('denied');
      },
    };
    expect(activeStrategy('', broken)).toBe('backend');
  });
});

describe('fallback family of a run', () => {
  it.each([
    ['pdf:123:ArialMT', 'Helvetica'],
    ['pdf:123:TimesNewRomanPS-BoldItalicMT', 'Times-BoldItalic'],
    ['pdf:1:CMR10', 'Times-Roman'],
    ['pdf:1:LMRoman10-Regular', 'Times-Roman'],
    ['pdf:1:Helmr', 'Helvetica'],
    ['pdf:1:BookAntiqua', 'Times-Roman'],
    ['pdf:1:Consolas-Bold', 'Courier-Bold'],
    ['pdf:1:Lato-HeavyItalic', 'Helvetica-BoldOblique'],
    ['device:Fira Sans', 'Fira Sans'],
    ['base14:Courier', 'Courier'],
  ])('%s → %s', (fontId, expected) => {
    expect(fallbackFamily(fontId)).toBe(expected);
  });

  it('prefers a loaded local font of the family', () => {
    expect(fallbackFamily('pdf:9:Inter', new Set(['inter']))).toBe('Inter');
    expect(editorFontId('Inter', true)).toBe('device:Inter');
    expect(editorFontId('Times-Roman', false)).toBe('base14:Times-Roman');
  });
});
