import { useSyncExternalStore } from 'react';
import { useTranslation } from 'react-i18next';

export const SPELLCHECK_KEY = 'tarnwell.pdfTextEditor.spellcheck';
export const SPELLCHECK_LANGUAGES = ['en-US', 'en-GB', 'de', 'fr', 'es', 'it', 'pt', 'ar', 'hi'] as const;

export interface SpellCheckPreference {
  enabled: boolean;
  /** A language tag, or "auto" for the interface language. */
  lang: string;
}

const DEFAULT: SpellCheckPreference = Object.freeze({ enabled: false, lang: 'auto' });
const TAG = /^[A-Za-z]{2,8}(-[A-Za-z0-9]{1,8})*$/;

const listeners = new Set<() => void>();
let cached: { raw: string | null; value: SpellCheckPreference } | null = null;

/** The stored preference; anything unreadable counts as the default. */
export function readSpellCheck(): SpellCheckPreference {
  let raw: string | null = null;
  try {
    raw = localStorage.getItem(SPELLCHECK_KEY);
  } catch {
    raw = null;
  }
  if (cached && cached.raw === raw) return cached.value;
  let value = DEFAULT;
  try {
    const parsed: unknown = raw ? JSON.parse(raw) : null;
    if (parsed && typeof parsed === 'object') {
      const { enabled, lang } = parsed as Partial<SpellCheckPreference>;
      value = { enabled: enabled === true, lang: typeof lang === 'string' ? lang : 'auto' };
    }
  } catch {
    value = DEFAULT;
  }
  cached = { raw, value };
  return value;
}

export function writeSpellCheck(next: SpellCheckPreference): void {
  try {
    localStorage.setItem(SPELLCHECK_KEY, JSON.stringify(next));
  } catch {
    // Without storage the choice lasts for this page only.
    cached = { raw: null, value: next };
  }
  for (const listener of listeners) listener();
}

/** The language run boxes check in: none when off, else the chosen one or the interface's, when it is a well-formed tag. */
export function effectiveSpellLanguage(
  preference: SpellCheckPreference,
  interfaceLanguage: string,
): string | null {
  if (!preference.enabled) return null;
  const language = preference.lang === 'auto' ? interfaceLanguage : preference.lang;
  return TAG.test(language) ? language : null;
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function useSpellCheck(): SpellCheckPreference {
  return useSyncExternalStore(subscribe, readSpellCheck, () => DEFAULT);
}

/** The language a focused run box checks in, or null for no checking. */
export function useSpellLanguage(): string | null {
  const { i18n } = useTranslation();
  return effectiveSpellLanguage(useSpellCheck(), i18n.language || 'en');
}
