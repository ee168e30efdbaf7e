import { emptySet, pagesOf, parsePageSet, type PageSet } from './pageSetGrammar';

export interface PageSelectionResult {
  pages: number[];
  /** Set when the expression did not parse and the comma reading was used instead. */
  warning: string | null;
}

const DIGITS_ITEM = /^\d+$/;
const RANGE_ITEM = /^(\d+)\s*-\s*(\d+)$/;

function documentSize(pageCount: number): number {
  return Number.isFinite(pageCount) ? Math.max(0, Math.floor(pageCount)) : 0;
}

function commaItems(text: string): string[] {
  return text
    .split(',')
    .map((item) => item.trim())
    .filter((item) => item !== '');
}

function addClampedRange(pages: PageSet, first: number, last: number): void {
  const [low, high] = first <= last ? [first, last] : [last, first];
  const from = Math.max(1, low);
  const to = Math.min(pages.length - 1, high);
  if (from <= to) pages.fill(1, from, to + 1);
}

/** The lenient reading: comma-separated pages and ranges, everything else ignored. */
function commaFallback(text: string, pageCount: number): number[] {
  const pages = emptySet(pageCount);
  for (const item of commaItems(text)) {
    const range = RANGE_ITEM.exec(item);
    if (range) addClampedRange(pages, Number(range[1]), Number(range[2]));
    else if (DIGITS_ITEM.test(item)) addClampedRange(pages, Number(item), Number(item));
  }
  return pagesOf(pages);
}

function fallbackWarning(text: string): string {
  const offending = commaItems(text).find((item) => !DIGITS_ITEM.test(item) && !RANGE_ITEM.test(item));
  const where = offending === undefined ? '' : ` at: '${offending}'`;
  return `Malformed expression${where}. Falling back to CSV interpretation.`;
}

/** The selected pages, sorted and unique, with a warning when the comma fallback was used. */
export function evaluatePageSelectionWithWarning(text: string, pageCount: number): PageSelectionResult {
  const size = documentSize(pageCount);
  const trimmed = text.trim();
  if (size === 0 || trimmed === '') return { pages: [], warning: null };
  try {
    return { pages: pagesOf(parsePageSet(trimmed, size)), warning: null };
  } catch {
    return { pages: commaFallback(trimmed, size), warning: fallbackWarning(trimmed) };
  }
}

/** The selected pages, sorted and unique; never fails. */
export function evaluatePageSelection(text: string, pageCount: number): number[] {
  return evaluatePageSelectionWithWarning(text, pageCount).pages;
}
