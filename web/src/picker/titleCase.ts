/** "document security" → "Document Security"; already-capitalised words stay as they are. */
export function titleCase(text: string): string {
  return text.replace(
    /(^|\s)(\p{Ll})/gu,
    (_whole, space: string, letter: string) => space + letter.toUpperCase(),
  );
}
