export const DEFAULT_AUTO_UNZIP_LIMIT = 4;

/** The limit as typed: a whole number from 1 to 100, anything else the default. */
export function normaliseAutoUnzipLimit(value: string | number): number {
  const number = typeof value === 'number' ? value : String(value).trim() === '' ? NaN : Number(value);
  if (!Number.isInteger(number) || number < 1 || number > 100) return DEFAULT_AUTO_UNZIP_LIMIT;
  return number;
}
