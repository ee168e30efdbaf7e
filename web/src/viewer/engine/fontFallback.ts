// Fonts the engine draws with when a page names a font it does not embed. They are
// served with the front end: left unset, the engine would fetch them from the internet.
import { FontCharset } from '@embedpdf/models';
import type { FontFallbackConfig } from '@embedpdf/engines/pdfium-worker-engine';

export const DEFAULT_FALLBACK_FONT = 'NotoSans-Regular.ttf';

/** The font file drawn for each character set a page's font asks for. */
export const FALLBACK_FONTS: Partial<Record<FontCharset, string>> = {
  [FontCharset.ANSI]: DEFAULT_FALLBACK_FONT,
  [FontCharset.DEFAULT]: DEFAULT_FALLBACK_FONT,
  [FontCharset.CYRILLIC]: DEFAULT_FALLBACK_FONT,
  [FontCharset.GREEK]: DEFAULT_FALLBACK_FONT,
  [FontCharset.VIETNAMESE]: DEFAULT_FALLBACK_FONT,
  [FontCharset.EASTERNEUROPEAN]: DEFAULT_FALLBACK_FONT,
  [FontCharset.ARABIC]: 'NotoSansArabic-Regular.ttf',
  [FontCharset.HEBREW]: 'NotoSansHebrew-Regular.ttf',
  [FontCharset.THAI]: 'NotoSansThai-Regular.ttf',
  [FontCharset.SHIFTJIS]: 'NotoSansJP-Regular.ttf',
  [FontCharset.HANGEUL]: 'NotoSansKR-Regular.ttf',
  [FontCharset.GB2312]: 'NotoSansSC-Regular.ttf',
  [FontCharset.CHINESEBIG5]: 'NotoSansTC-Regular.ttf',
};

/**
 * The fallback table for an application served from `base` (its path, as the build
 * knows it) at `location`. The engine loads fonts from a worker started from a blob:
 * address, against which a relative address means nothing, so the base is made absolute.
 */
export function fontFallbackConfig(base: string, location: string): FontFallbackConfig {
  const root = new URL(base.endsWith('/') ? base : `${base}/`, location).href.replace(/\/$/, '');
  return {
    baseUrl: `${root}/fonts`,
    defaultFont: DEFAULT_FALLBACK_FONT,
    fonts: { ...FALLBACK_FONTS },
  };
}
