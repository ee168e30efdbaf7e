export const CHARCODE_STRATEGIES = ['helvetica', 'cmap', 'content-stream', 'backend'] as const;
export type CharcodeStrategy = (typeof CHARCODE_STRATEGIES)[number];

export const STRATEGY_STORAGE_KEY = 'pdfTextEditor.charcodeStrategy';

const isStrategy = (value: string | null | undefined): value is CharcodeStrategy =>
  value != null && (CHARCODE_STRATEGIES as readonly string[]).includes(value);

/** The query parameter wins, then the stored choice, then "backend". */
export function activeStrategy(
  search: string = typeof location === 'undefined' ? '' : location.search,
  storage: Pick<Storage, 'getItem'> | null = typeof localStorage === 'undefined' ? null : localStorage,
): CharcodeStrategy {
  const fromQuery = new URLSearchParams(search).get('charcodeStrategy');
  if (isStrategy(fromQuery)) return fromQuery;
  let stored: string | null = null;
  try {
    stored = storage?.getItem(STRATEGY_STORAGE_KEY) ?? null;
  } catch {
    stored = null;
  }
  return isStrategy(stored) ? stored : 'backend';
}
