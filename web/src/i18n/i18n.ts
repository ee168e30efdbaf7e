import i18next, { type i18n as I18n, type ResourceKey } from 'i18next';
import LanguageDetector from 'i18next-browser-languagedetector';
import { initReactI18next } from 'react-i18next';

import { resolveDetectedLanguage } from './detectLanguage';
import { FALLBACK_LANGUAGE, isSupportedCode, SUPPORTED_CODES, textDirection } from './languages';
import { LANGUAGE_KEY, LanguageSource, readLanguageSource, storeLanguageChoice } from './languageSource';
import { normalizeLanguageCode } from './normalizeLanguageCode';
import { readTranslationFile, tomlBackend } from './tomlBackend';

// The library's detector gathers the candidates (stored choice, browser, page);
// the choice among them follows our own table rules.
class TableLanguageDetector extends LanguageDetector {
  override detect(order?: string[]): string[] {
    const found = super.detect(order);
    const list = Array.isArray(found) ? found : found ? [found] : [];
    return [resolveDetectedLanguage(list)];
  }
}

function applyDocumentLanguage(code: string): void {
  if (typeof document === 'undefined') return;
  document.documentElement.dir = textDirection(code);
  document.documentElement.lang = code;
}

declare global {
  var i18next: I18n | undefined;
}

let initialised = false;

const NAMESPACE = 'translation';

/**
 * Starts `instance` with our loader and detector. English needs no file to draw: every
 * lookup carries its English text, and the build makes the English file from those same
 * texts. So English counts as present from the start and the page draws at once; another
 * language is still awaited (its readers would otherwise see English replaced by their
 * own words). The English file is read once the page is up (`takeInEnglishFile`).
 */
export function startTranslations(instance: I18n): void {
  instance.on('languageChanged', applyDocumentLanguage);
  instance.on('initialized', () => {
    if (readLanguageSource() === null) storeLanguageChoice(instance.language, LanguageSource.Browser);
  });
  void instance
    .use(tomlBackend)
    .use(TableLanguageDetector)
    .init({
      supportedLngs: [...SUPPORTED_CODES],
      fallbackLng: FALLBACK_LANGUAGE,
      load: 'currentOnly',
      nonExplicitSupportedLngs: false,
      ns: [NAMESPACE],
      defaultNS: NAMESPACE,
      resources: { [FALLBACK_LANGUAGE]: { [NAMESPACE]: {} } },
      partialBundledLanguages: true,
      interpolation: { escapeValue: false },
      returnEmptyString: true,
      detection: {
        order: ['localStorage', 'navigator', 'htmlTag'],
        lookupLocalStorage: LANGUAGE_KEY,
        caches: [],
      },
      react: {
        useSuspense: true,
        bindI18n: 'languageChanged loaded',
        bindI18nStore: 'added removed',
      },
    });
}

const englishFiles = new WeakMap<I18n, Promise<void>>();

/**
 * Reads the English file into `instance`, once, for the few lookups whose keys come from
 * tables. It joins without a redraw: its other texts read as drawn.
 */
export function takeInEnglishFile(instance: I18n = i18next): Promise<void> {
  let reading = englishFiles.get(instance);
  if (!reading) {
    reading = readTranslationFile(FALLBACK_LANGUAGE, NAMESPACE, { urgent: false }).then(
      // Into the store as it is: the library's own call would copy the texts and redraw.
      (resources) => {
        instance.store.data[FALLBACK_LANGUAGE] = {
          ...instance.store.data[FALLBACK_LANGUAGE],
          [NAMESPACE]: resources as ResourceKey,
        };
      },
      // Without the file every English lookup keeps its own text, as drawn.
      () => undefined,
    );
    englishFiles.set(instance, reading);
  }
  return reading;
}

/** Sets up the translation library once; later calls answer the same instance. */
export function initI18n(): I18n {
  if (initialised) return i18next;
  initialised = true;
  startTranslations(i18next.use(initReactI18next));
  globalThis.i18next = i18next;
  return i18next;
}

/** Switches language unless a choice of higher priority is stored; answers whether it did. */
export async function setLanguage(code: string, source: LanguageSource): Promise<boolean> {
  const stored = readLanguageSource() ?? LanguageSource.Fallback;
  if (source < stored) return false;
  await switchLanguage(code, source);
  return true;
}

async function switchLanguage(code: string, source: LanguageSource): Promise<void> {
  if (normalizeLanguageCode(i18next.language ?? '') !== normalizeLanguageCode(code)) {
    await i18next.changeLanguage(code);
  }
  storeLanguageChoice(code, source);
}

export function setUserLanguage(code: string): Promise<boolean> {
  return setLanguage(code, LanguageSource.User);
}

const primaryOf = (code: string) => normalizeLanguageCode(code).split('-')[0];

/**
 * The server's default replaces a language guessed from the system, except by another
 * form of the same language: a system asking for US English keeps US spellings when the
 * server's default is British English.
 */
async function applyServerDefault(serverDefault: string): Promise<void> {
  const current = i18next.language ?? '';
  const guessed = (readLanguageSource() ?? LanguageSource.Fallback) === LanguageSource.Browser;
  if (guessed && current !== '' && primaryOf(current) === primaryOf(serverDefault)) return;
  await setLanguage(serverDefault, LanguageSource.ServerDefault);
}

/** Narrows the offered languages to the server's list and applies its default. */
export async function applyServerLanguages(
  languages: readonly string[] | null | undefined,
  defaultLocale: string | null | undefined,
): Promise<void> {
  const normalDefault = defaultLocale ? normalizeLanguageCode(defaultLocale) : null;
  const serverDefault = normalDefault && isSupportedCode(normalDefault) ? normalDefault : null;

  if (!languages || languages.length === 0) {
    if (serverDefault) await applyServerDefault(serverDefault);
    return;
  }
  const allowed = [...new Set(languages.map(normalizeLanguageCode).filter(isSupportedCode))];
  const first = allowed[0];
  if (first === undefined) return;

  const fallback =
    serverDefault && allowed.includes(serverDefault)
      ? serverDefault
      : allowed.includes(FALLBACK_LANGUAGE)
        ? FALLBACK_LANGUAGE
        : first;
  i18next.options.supportedLngs = [...allowed, 'cimode'];
  i18next.options.fallbackLng = fallback;

  if (!allowed.includes(normalizeLanguageCode(i18next.language ?? ''))) {
    // A language the server no longer allows is left even over a user's pick.
    await switchLanguage(fallback, LanguageSource.ServerDefault);
  } else if (serverDefault && allowed.includes(serverDefault)) {
    await applyServerDefault(serverDefault);
  }
}

/** The languages the menu may offer: the library's supported ones that the table names. */
export function offeredLanguages(): string[] {
  const supported = i18next.options.supportedLngs;
  if (!Array.isArray(supported)) return [...SUPPORTED_CODES];
  return SUPPORTED_CODES.filter((code) => supported.includes(code));
}

export { i18next };
