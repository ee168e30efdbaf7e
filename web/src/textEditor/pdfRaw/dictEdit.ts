import { dictEntries, isWhite, skipWhite } from './tokenizer';

const runsTogether = (before: string | undefined, first: string | undefined) =>
  before !== undefined &&
  first !== undefined &&
  /[A-Za-z0-9.+-]/.test(before) &&
  /[A-Za-z0-9.+-]/.test(first);

/** Replaces the value of a key in a dictionary text; unchanged when the key is absent. */
export function replaceValue(dictText: string, key: string, value: string): string {
  const span = dictEntries(dictText, 0)?.entries.get(key);
  if (!span) return dictText;
  const before = dictText[span.start - 1];
  const spacer = !isWhite(before) && runsTogether(before, value[0]) ? ' ' : '';
  return dictText.slice(0, span.start) + spacer + value + dictText.slice(span.end);
}

/** Sets a key: replaces its value, or inserts it before the closing ">>". */
export function setKey(dictText: string, key: string, value: string): string {
  const parsed = dictEntries(dictText, 0);
  if (!parsed) return dictText;
  if (parsed.entries.has(key)) return replaceValue(dictText, key, value);
  const close = parsed.end - 2;
  return `${dictText.slice(0, close)} /${key} ${value} ${dictText.slice(close)}`;
}

/** Removes a key with its value. */
export function removeKey(dictText: string, key: string): string {
  const parsed = dictEntries(dictText, 0);
  const span = parsed?.entries.get(key);
  if (!span) return dictText;
  const keyStart = dictText.lastIndexOf(`/${key}`, span.start);
  return dictText.slice(0, keyStart) + dictText.slice(span.end);
}

/** The dictionary text at the start of an object body. */
export function leadingDict(body: string): string | null {
  const start = skipWhite(body, 0);
  const parsed = dictEntries(body, start);
  return parsed ? body.slice(start, parsed.end) : null;
}
