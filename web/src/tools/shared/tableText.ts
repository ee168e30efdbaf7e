import { translate } from '../../i18n/translate';

/**
 * The text of a table row (an option, a flag, a field) by its key. The keys are
 * built from the table, so the English reference file cannot collect them; the
 * English text stays the fallback.
 */
export function tableText(key: string, english: string, values: Record<string, unknown> = {}): string {
  return translate(key, english, values); // extract-ignore: keys come from tables
}
