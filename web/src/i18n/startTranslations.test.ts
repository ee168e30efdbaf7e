import i18next, { type i18n as I18n } from 'i18next';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { startTranslations, takeInEnglishFile } from './i18n';
import { LANGUAGE_KEY, LANGUAGE_SOURCE_KEY, LanguageSource } from './languageSource';

// Each file's reply waits until the test answers it, as a file still on its way.
function stubFiles() {
  const asked: string[] = [];
  const answers = new Map<string, (reply: Response) => void>();
  vi.stubGlobal(
    'fetch',
    vi.fn(
      (address: string) =>
        new Promise<Response>((resolve) => {
          asked.push(address);
          answers.set(address, resolve);
        }),
    ),
  );
  const answer = (code: string, body: string, status = 200) =>
    answers.get(`/locales/${code}/translation.toml`)!(new Response(body, { status }));
  return { asked, answer };
}

const initialised = (instance: I18n) =>
  new Promise<void>((resolve) => {
    if (instance.isInitialized) resolve();
    else instance.on('initialized', () => resolve());
  });

const counted = (instance: I18n, count: number) =>
  instance.t('filesPage.itemCount', '{{count}} items', { count, defaultValue_one: '{{count}} item' });

function start(code: string) {
  localStorage.setItem(LANGUAGE_KEY, code);
  localStorage.setItem(LANGUAGE_SOURCE_KEY, String(LanguageSource.User));
  const instance = i18next.createInstance();
  const redraws: string[] = [];
  instance.on('loaded', () => redraws.push('loaded'));
  instance.on('languageChanged', (lng) => redraws.push(`languageChanged ${lng}`));
  instance.store?.on('added', (lng) => redraws.push(`added ${lng}`));
  startTranslations(instance);
  return { instance, redraws };
}

describe('the start of the translations', () => {
  let files: ReturnType<typeof stubFiles>;
  beforeEach(() => {
    files = stubFiles();
  });
  afterEach(() => {
    vi.unstubAllGlobals();
    localStorage.clear();
  });

  it('draws English at once from the code’s texts, and takes its file in later without a redraw', async () => {
    const { instance, redraws } = start('en-US');
    expect(instance.isInitialized).toBe(true);
    expect(instance.hasLoadedNamespace('translation')).toBe(true);
    expect(files.asked).toEqual([]);
    expect([counted(instance, 1), counted(instance, 2)]).toEqual(['1 item', '2 items']);

    redraws.length = 0;
    const takenIn = takeInEnglishFile(instance);
    expect(takeInEnglishFile(instance)).toBe(takenIn);
    await vi.waitFor(() => expect(files.asked).toEqual(['/locales/en-US/translation.toml']));
    files.answer('en-US', '[merge]\ntitle = "Merge"\n');
    await takenIn;
    // A key that only a table names reads as the file has it.
    expect(instance.t('merge.title', 'merge')).toBe('Merge');
    expect(redraws).toEqual([]);
  });

  it('waits for another language’s file, and not for English’s', async () => {
    const { instance } = start('de-DE');
    expect(instance.isInitialized).toBeFalsy();
    expect(files.asked).toEqual(['/locales/de-DE/translation.toml']);

    files.answer('de-DE', 'cancel = "Abbrechen"\n');
    await initialised(instance);
    expect(instance.t('cancel', 'Cancel')).toBe('Abbrechen');
    // A text the language lacks reads in English before English's file is there.
    expect(counted(instance, 1)).toBe('1 item');
    expect(files.asked).toEqual(['/locales/de-DE/translation.toml']);
    expect(document.documentElement.lang).toBe('de-DE');
  });

  it('shows the English texts when another language’s file is missing', async () => {
    const { instance } = start('fr-FR');
    files.answer('fr-FR', '', 404);
    await initialised(instance);
    expect(instance.t('cancel', 'Cancel')).toBe('Cancel');
    expect(instance.hasLoadedNamespace('translation')).toBe(true);
  });
});
