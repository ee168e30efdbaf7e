// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { checkLanguageFolders, checkTranslationFile } from './translationCheck.mjs';

const REFERENCE = new Map([
  ['files.count', '{{count}} files'],
  ['files.title', 'Files'],
  ['native.update.title', 'Update to version {{version}}'],
  ['viewer.hint', 'Press <strong>Enter</strong> to open<br/>the <link>guide</link>'],
]);

const GOOD_GERMAN = `
[files]
count = "{{count}} Dateien"
title = "Dateien"

[native.update]
title = "Auf Version {{version}} aktualisieren"

[viewer]
hint = "Drücke <strong>Enter</strong> zum Öffnen<br/>der <link>Anleitung</link>"
`;

function check(code: string, text: string) {
  return checkTranslationFile({ code, file: `${code}.toml`, text, reference: REFERENCE });
}

describe('translation check', () => {
  it('passes a complete file and lists the keys a partial one lacks', () => {
    expect(check('de-DE', GOOD_GERMAN)).toEqual({ errors: [], missing: [] });
    expect(check('de-DE', '[files]\ntitle = "Dateien"\n').missing).toEqual([
      'files.count',
      'native.update.title',
      'viewer.hint',
    ]);
  });

  it.each([
    [
      'a lost placeholder',
      'de-DE',
      '[native.update]\ntitle = "Aktualisieren"',
      'native.update.title: placeholder {{version}} is missing',
    ],
    [
      'a placeholder the English lacks',
      'fr-FR',
      '[files]\ntitle = "{{n}} fichiers"',
      'files.title: placeholder {{n}} is not in English',
    ],
    [
      'a missing Polish "_few"',
      'pl-PL',
      '[files]\ncount_one = "1 plik"\ncount_many = "{{count}} plików"\ncount_other = "{{count}} pliku"',
      'files.count: plural forms "_few" missing for pl-PL',
    ],
    [
      'a plural form the language does not use',
      'ja-JP',
      '[files]\ncount_one = "1ファイル"',
      'files.count_one: plural form "_one" is not used by ja-JP',
    ],
    [
      'a plural form of a text without a count',
      'de-DE',
      '[files]\ntitle_one = "Datei"',
      'files.title_one: plural form of a text without {{count}}',
    ],
    [
      'an unclosed <strong>',
      'de-DE',
      '[viewer]\nhint = "<strong>Enter<br/><link>x</link>"',
      'viewer.hint: unclosed tag <strong>',
    ],
    [
      'crossed tags',
      'de-DE',
      '[viewer]\nhint = "<strong>Enter<link></strong>x</link><br/>"',
      'viewer.hint: unbalanced tag </strong>',
    ],
    [
      'an unknown tag',
      'de-DE',
      '[viewer]\nhint = "<strong>a</strong><br/><link>b</link><script>c</script>"',
      'viewer.hint: unknown tag <script>',
    ],
    [
      'a dropped tag',
      'de-DE',
      '[viewer]\nhint = "<strong>Enter</strong> <link>Anleitung</link>"',
      'viewer.hint: tags <strong> <link> differ from English <strong> <br> <link>',
    ],
    [
      'a key the English lacks',
      'de-DE',
      '[files]\ntitel = "Dateien"',
      'files.titel: key is not in the English file',
    ],
    [
      'a table where a text belongs',
      'de-DE',
      '[files.title]\nx = "Dateien"',
      'files.title.x: key is not in the English file',
    ],
    ['a number where a text belongs', 'de-DE', '[files]\ntitle = 3', 'files.title: not a text'],
  ])('names %s', (_case, code, text, fault) => {
    expect(check(code, text).errors).toEqual([`${code}.toml: ${fault}`]);
  });

  it('takes an English "_one" form as a plural form of its base text', () => {
    const reference = new Map([...REFERENCE, ['files.count_one', '{{count}} file']]);
    const checkWith = (code: string, text: string) =>
      checkTranslationFile({ code, file: `${code}.toml`, text, reference });
    const german = GOOD_GERMAN.replace(
      'count = "{{count}} Dateien"',
      'count_one = "eine Datei"\ncount_other = "{{count}} Dateien"',
    );
    expect(checkWith('de-DE', german)).toEqual({ errors: [], missing: [] });
    // A language without a singular, or with the plain text only, lacks nothing.
    expect(checkWith('ja-JP', GOOD_GERMAN)).toEqual({ errors: [], missing: [] });
    expect(checkWith('de-DE', '[files]\ntitle = "Dateien"\n').missing).toEqual([
      'files.count',
      'native.update.title',
      'viewer.hint',
    ]);
    expect(
      checkWith('pl-PL', '[files]\ncount_one = "1 plik"\ncount_other = "{{count}} pliku"').errors,
    ).toEqual(['pl-PL.toml: files.count: plural forms "_few", "_many" missing for pl-PL']);
  });

  it('names invalid TOML with its file', () => {
    const { errors } = check('de-DE', '[files\ntitle = "Dateien"');
    expect(errors).toHaveLength(1);
    expect(errors[0]).toMatch(/^de-DE\.toml: invalid TOML: /);
  });

  it.each([
    ['pl-PL', ['one', 'few', 'many', 'other']],
    ['ru-RU', ['one', 'few', 'many', 'other']],
    ['ar-AR', ['zero', 'one', 'two', 'few', 'many', 'other']],
  ])('accepts every form %s needs, a wordy singular and an extra "_zero"', (code, forms) => {
    const lines = [...new Set([...forms, 'zero'])].map(
      (form) => `count_${form} = "${form === 'one' ? 'one file' : `{{count}} ${form}`}"`,
    );
    expect(check(code, `[files]\n${lines.join('\n')}`).errors).toEqual([]);
  });

  it('checks every folder, refuses strange ones and warns about absent files', () => {
    const files: Record<string, string> = {
      'loc/de-DE/translation.toml': GOOD_GERMAN,
      'loc/fr-FR/translation.toml': '[files]\ntitle = "{{x}}"',
    };
    const result = checkLanguageFolders({
      localesDir: 'loc',
      reference: REFERENCE,
      codes: ['en-US', 'de-DE', 'fr-FR', 'it-IT'],
      readFolder: () => ['de-DE', 'fr-FR', 'en-US', 'xx'],
      readFile: (file) => files[file] ?? null,
    });
    expect(result.errors).toEqual([
      'loc/en-US: not a language this front end loads',
      'loc/xx: not a language this front end loads',
      'loc/fr-FR/translation.toml: files.title: placeholder {{x}} is not in English',
    ]);
    expect(result.warnings).toEqual([
      'fr-FR: 3 keys missing (English shown): files.count, native.update.title, viewer.hint',
      'it-IT: no translation file (every text falls back to English)',
    ]);
  });
});
