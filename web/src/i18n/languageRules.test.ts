import { afterEach, describe, expect, it } from 'vitest';

import { resolveDetectedLanguage } from './detectLanguage';
import { applyServerLanguages, i18next, offeredLanguages, setLanguage } from './i18n';
import { LanguageSource } from './languageSource';
import { sortedLanguageChoices, menuColumns } from './LanguageMenu';
import { SUPPORTED_CODES } from './languages';
import { normalizeLanguageCode } from './normalizeLanguageCode';

describe('language codes', () => {
  it.each([
    ['sr_latn_rs', 'sr-Latn-RS'],
    ['pt-br', 'pt-BR'],
    ['EN', 'en'],
    ['zh-hant-tw', 'zh-Hant-TW'],
    ['de-ch-1901', 'de-CH-1901'],
    ['x-private', 'x-private'],
  ])('%s is written %s', (input, normal) => {
    expect(normalizeLanguageCode(input)).toBe(normal);
  });

  it.each([
    [['en'], 'en-US'],
    [['pt-br'], 'pt-BR'],
    [['pt'], 'pt-BR'],
    [['de-AT', 'en-US'], 'de-DE'],
    [['xx-YY', 'fr-FR'], 'fr-FR'],
    [['de-AT'], 'de-DE'],
    [['zh'], 'zh-CN'],
    [['zh-BO'], 'zh-BO'],
    [['zh-bo', 'zh-CN'], 'zh-BO'],
    [['zh-SG'], 'zh-CN'],
    [['zh-Hans-CN'], 'zh-CN'],
    [['zh-HK'], 'zh-TW'],
    [['zh-MO'], 'zh-TW'],
    [['zh-Hant'], 'zh-TW'],
    [['nb-NO'], 'no-NB'],
    [['nn'], 'no-NB'],
    [['xx-YY'], 'en-US'],
    [[], 'en-US'],
  ])('detected %j starts in %s', (detected, code) => {
    expect(resolveDetectedLanguage(detected)).toBe(code);
  });
});

describe('language choice priorities', () => {
  afterEach(async () => {
    window.localStorage.clear();
    i18next.options.supportedLngs = [...SUPPORTED_CODES, 'cimode'];
    i18next.options.fallbackLng = 'en-US';
    await i18next.changeLanguage('en-US');
  });

  const stored = () => [
    window.localStorage.getItem('i18nextLng'),
    window.localStorage.getItem('i18nextLng-source'),
  ];

  it('keeps a user pick against a server default but not against a browser guess', async () => {
    await setLanguage('fr-FR', LanguageSource.User);
    await applyServerLanguages(undefined, 'de-DE');
    expect(i18next.language).toBe('fr-FR');
    expect(stored()).toEqual(['fr-FR', '3']);

    window.localStorage.setItem('i18nextLng-source', String(LanguageSource.Browser));
    await applyServerLanguages([], 'de_de');
    expect(i18next.language).toBe('de-DE');
    expect(stored()).toEqual(['de-DE', '2']);
    expect(await setLanguage('it-IT', LanguageSource.Browser)).toBe(false);
  });

  it('keeps the regional English the system asked for against a server default of another English', async () => {
    await setLanguage('en-US', LanguageSource.Browser);
    await applyServerLanguages([], 'en-GB');
    expect(i18next.language).toBe('en-US');
    await applyServerLanguages(['en-GB', 'en-US', 'de-DE'], 'en-GB');
    expect(i18next.language).toBe('en-US');
    await applyServerLanguages([], 'de-DE');
    expect(i18next.language).toBe('de-DE');
  });

  it('sets right-to-left and the page language on a change', async () => {
    await setLanguage('ar-AR', LanguageSource.User);
    expect(document.documentElement.dir).toBe('rtl');
    expect(document.documentElement.lang).toBe('ar-AR');
    await setLanguage('fa-IR', LanguageSource.User);
    expect(document.documentElement.dir).toBe('rtl');
    await setLanguage('de-DE', LanguageSource.User);
    expect(document.documentElement.dir).toBe('ltr');
  });

  it.each([
    ['the server default', ['fr-FR', 'de-DE', 'xx'], 'de-DE', 'de-DE'],
    ['English when the default is not allowed', ['fr-FR', 'en-US'], 'it-IT', 'en-US'],
    ['the first allowed otherwise', ['fr-FR', 'de-DE'], null, 'fr-FR'],
  ])('leaves a disallowed user pick for %s', async (_case, languages, defaultLocale, expected) => {
    await setLanguage('ja-JP', LanguageSource.User);
    await applyServerLanguages(languages, defaultLocale);
    expect(i18next.language).toBe(expected);
    expect(offeredLanguages()).toEqual(SUPPORTED_CODES.filter((code) => languages.includes(code)));
  });

  it('ignores a server list without any known code', async () => {
    await applyServerLanguages(['xx-XX'], null);
    expect(offeredLanguages()).toHaveLength(41);
  });

  it('falls back to the English text, never the key, when no file loaded', () => {
    expect(i18next.t('native.update.rail', { defaultValue: 'Update' })).toBe('Update');
  });

  it('sorts the menu by shown name and picks its columns', () => {
    expect(sortedLanguageChoices(['de-DE', 'en-US', 'ar-AR']).map((c) => c.code)).toEqual([
      'de-DE',
      'en-US',
      'ar-AR',
    ]);
    expect([menuColumns(2), menuColumns(4), menuColumns(5), menuColumns(9), menuColumns(10)]).toEqual([
      2, 2, 3, 3, 4,
    ]);
  });
});
