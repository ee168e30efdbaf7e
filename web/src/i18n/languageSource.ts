export const LANGUAGE_KEY = 'i18nextLng';
export const LANGUAGE_SOURCE_KEY = 'i18nextLng-source';

/** Where a language choice came from, lowest priority first. */
export enum LanguageSource {
  Fallback = 0,
  Browser = 1,
  ServerDefault = 2,
  User = 3,
}

export function readLanguageSource(): LanguageSource | null {
  try {
    const stored = window.localStorage.getItem(LANGUAGE_SOURCE_KEY);
    if (stored === null) return null;
    const value = Number(stored);
    return Number.isInteger(value) && value >= LanguageSource.Fallback && value <= LanguageSource.User
      ? (value as LanguageSource)
      : LanguageSource.Fallback;
  } catch {
    return null;
  }
}

export function storeLanguageChoice(code: string, source: LanguageSource): void {
  try {
    window.localStorage.setItem(LANGUAGE_KEY, code);
    window.localStorage.setItem(LANGUAGE_SOURCE_KEY, String(source));
  } catch {
    // Blocked storage: the choice lasts for this page only.
  }
}
