/** The page a typed text names, when it is a whole number within 1..total; else null. */
export function parsePageInput(text: string, total: number): number | null {
  const trimmed = text.trim();
  if (!/^\d+$/u.test(trimmed)) return null;
  const page = Number(trimmed);
  return page >= 1 && page <= total ? page : null;
}

/** Width of the page field in pixels: room for the page count's digits, at least two. */
export function pageFieldWidth(total: number): number {
  const digits = Math.max(2, String(Math.max(0, Math.floor(total))).length);
  return Math.max(48, 32 + 8 * digits);
}
