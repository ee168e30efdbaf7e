export interface LanguageEntry {
  code: string;
  name: string;
}

// Table order matters: a language-only match takes the first code of its language.
export const LANGUAGES: readonly LanguageEntry[] = [
  { code: 'en-US', name: 'English (US)' },
  { code: 'en-GB', name: 'English (UK)' },
  { code: 'ar-AR', name: 'العربية' },
  { code: 'az-AZ', name: 'Azərbaycan Dili' },
  { code: 'bg-BG', name: 'Български' },
  { code: 'ca-CA', name: 'Català' },
  { code: 'cs-CZ', name: 'Česky' },
  { code: 'da-DK', name: 'Dansk' },
  { code: 'de-DE', name: 'Deutsch' },
  { code: 'el-GR', name: 'Ελληνικά' },
  { code: 'es-ES', name: 'Español' },
  { code: 'eu-ES', name: 'Euskara' },
  { code: 'fa-IR', name: 'فارسی' },
  { code: 'fr-FR', name: 'Français' },
  { code: 'ga-IE', name: 'Gaeilge' },
  { code: 'hi-IN', name: 'हिंदी' },
  { code: 'hr-HR', name: 'Hrvatski' },
  { code: 'hu-HU', name: 'Magyar' },
  { code: 'id-ID', name: 'Bahasa Indonesia' },
  { code: 'it-IT', name: 'Italiano' },
  { code: 'ja-JP', name: '日本語' },
  { code: 'ko-KR', name: '한국어' },
  { code: 'ml-ML', name: 'മലയാളം' },
  { code: 'nl-NL', name: 'Nederlands' },
  { code: 'no-NB', name: 'Norsk' },
  { code: 'pl-PL', name: 'Polski' },
  { code: 'pt-BR', name: 'Português (Brasil)' },
  { code: 'pt-PT', name: 'Português' },
  { code: 'ro-RO', name: 'Română' },
  { code: 'ru-RU', name: 'Русский' },
  { code: 'sk-SK', name: 'Slovensky' },
  { code: 'sl-SI', name: 'Slovenščina' },
  { code: 'sr-Latn-RS', name: 'Srpski' },
  { code: 'sv-SE', name: 'Svenska' },
  { code: 'th-TH', name: 'ไทย' },
  { code: 'tr-TR', name: 'Türkçe' },
  { code: 'uk-UA', name: 'Українська' },
  { code: 'vi-VN', name: 'Tiếng Việt' },
  { code: 'zh-BO', name: 'བོད་ཡིག' },
  { code: 'zh-CN', name: '简体中文' },
  { code: 'zh-TW', name: '繁體中文' },
];

export const SUPPORTED_CODES: readonly string[] = LANGUAGES.map((language) => language.code);

export const FALLBACK_LANGUAGE = 'en-US';

const RIGHT_TO_LEFT = new Set(['ar-AR', 'fa-IR']);

export function isSupportedCode(code: string): boolean {
  return SUPPORTED_CODES.includes(code);
}

export function textDirection(code: string): 'rtl' | 'ltr' {
  return RIGHT_TO_LEFT.has(code) ? 'rtl' : 'ltr';
}

export function languageName(code: string): string | undefined {
  return LANGUAGES.find((language) => language.code === code)?.name;
}
