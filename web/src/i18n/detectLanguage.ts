import { FALLBACK_LANGUAGE, isSupportedCode, SUPPORTED_CODES } from './languages';
import { normalizeLanguageCode } from './normalizeLanguageCode';

const TRADITIONAL_CHINESE = new Set(['TW', 'HK', 'MO', 'Hant']);

// Browser codes that would otherwise land on the wrong table entry: every Chinese
// form shares the language part of "zh-BO" (Tibetan), and Norwegian Bokmål and
// Nynorsk have language parts of their own. A table code itself is kept, or a
// stored Tibetan choice would come back as Chinese.
function mapDetectedCode(code: string): string {
  const normal = normalizeLanguageCode(code);
  if (isSupportedCode(normal)) return normal;
  if (normal === 'en') return 'en-US';
  const [language, ...subtags] = normal.split('-');
  if (language === 'zh') {
    return subtags.some((subtag) => TRADITIONAL_CHINESE.has(subtag)) ? 'zh-TW' : 'zh-CN';
  }
  if (language === 'nb' || language === 'nn') return 'no-NB';
  return normal;
}

function languagePart(code: string): string {
  return code.split('-')[0] ?? '';
}

/**
 * Picks the application language from detected codes, most preferred first. Each
 * code is tried on its own, exactly and then by its language part, before the next
 * one: the page's own lang attribute ("en-US") always comes last and must not beat
 * a browser language that only matches by its language part (de-AT → de-DE).
 */
export function resolveDetectedLanguage(detected: readonly string[]): string {
  for (const candidate of detected.filter((code) => code.trim() !== '').map(mapDetectedCode)) {
    if (isSupportedCode(candidate)) return candidate;
    const match = SUPPORTED_CODES.find((code) => languagePart(code) === languagePart(candidate));
    if (match) return match;
  }
  return FALLBACK_LANGUAGE;
}
