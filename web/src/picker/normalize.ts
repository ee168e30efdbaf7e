/** The form both searches compare in: lower case, accents dropped, trimmed. */
export function normalizeSearchText(text: string): string {
  return text
    .toLowerCase()
    .normalize('NFD')
    .replace(/\p{Mn}/gu, '')
    .trim();
}

/** Short queries must match more closely before a fuzzy hit counts. */
export function searchThreshold(normalizedQuery: string): number {
  return normalizedQuery.length <= 3 ? 40 : 30;
}
