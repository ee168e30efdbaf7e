export type RedactMode = 'automatic' | 'manual';

export interface RedactParameters {
  mode: RedactMode;
  wordsToRedact: string[];
  useRegex: boolean;
  wholeWordSearch: boolean;
  caseSensitive: boolean;
  /** "#rrggbb"; sent without the "#". */
  redactColor: string;
  customPadding: number;
  convertPDFToImage: boolean;
}

export const defaultRedactParameters: RedactParameters = {
  mode: 'automatic',
  wordsToRedact: [],
  useRegex: false,
  wholeWordSearch: false,
  caseSensitive: false,
  redactColor: '#000000',
  customPadding: 0.1,
  convertPDFToImage: false,
};

export const AUTO_REDACT_ENDPOINT = '/api/v1/security/auto-redact';

/** A word joins the list unless it is blank or already there. */
export function addRedactWord(words: readonly string[], word: string): string[] {
  const trimmed = word.trim();
  if (trimmed === '' || words.includes(trimmed)) return [...words];
  return [...words, trimmed];
}

/** Padding as typed: a non-number reads as the default, the rest is kept within 0..10. */
export function readPadding(value: unknown): number {
  const number = typeof value === 'number' ? value : Number.parseFloat(String(value));
  if (!Number.isFinite(number)) return defaultRedactParameters.customPadding;
  return Math.min(Math.max(number, 0), 10);
}

export function validateRedactParameters(parameters: RedactParameters): boolean {
  return parameters.mode === 'automatic' && parameters.wordsToRedact.some((word) => word.trim() !== '');
}
