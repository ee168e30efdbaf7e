import i18next from 'i18next';

import { tableText } from '../shared/tableText';
import { ocrLanguageRow } from './languageTable';

const normalise = (tag: string) => tag.replace(/_/g, '-').toLowerCase();

function displayName(tag: string, interfaceLanguage: string): string | null {
  try {
    const name = new Intl.DisplayNames([interfaceLanguage], { type: 'language' }).of(tag);
    return name && name !== tag ? name : null;
  } catch {
    return null;
  }
}

/** A code's name in the interface language: its own translation, the platform's name, else ours. */
export function ocrLanguageName(code: string, interfaceLanguage: string): string {
  if (i18next.isInitialized && i18next.exists(`lang.${code}`)) return tableText(`lang.${code}`, code);
  const row = ocrLanguageRow(code);
  const first = row?.browserLanguages[0];
  const platform = first ? displayName(first, interfaceLanguage) : null;
  if (platform) return platform;
  return tableText(`ocr.languages.${code}`, row?.englishName ?? code);
}

/** The server's codes, duplicates dropped, as named options sorted by name in the interface language. */
export function ocrLanguageOptions(
  codes: readonly string[],
  interfaceLanguage: string,
): Array<{ value: string; label: string }> {
  const collator = new Intl.Collator(interfaceLanguage);
  return [...new Set(codes)]
    .map((code) => ({ value: code, label: ocrLanguageName(code, interfaceLanguage) }))
    .sort((a, b) => collator.compare(a.label, b.label));
}

/** The first available code whose browser languages match the interface language: exactly, then by primary subtag. */
export function ocrLanguageForInterface(codes: readonly string[], interfaceLanguage: string): string | null {
  const wanted = normalise(interfaceLanguage);
  const primary = wanted.split('-')[0];
  const languagesOf = (code: string) => (ocrLanguageRow(code)?.browserLanguages ?? []).map(normalise);
  return (
    codes.find((code) => languagesOf(code).includes(wanted)) ??
    codes.find((code) => languagesOf(code).some((tag) => tag.split('-')[0] === primary)) ??
    null
  );
}

/** The server's list of installed language codes (a failure leaves it empty). */
export function codesFromReply(data: unknown): string[] {
  const languages = (data as { languages?: unknown } | null)?.languages;
  return Array.isArray(languages)
    ? [...new Set(languages.filter((code): code is string => typeof code === 'string'))]
    : [];
}
