/** A size as people read it in a file list: "532 B", "14.2 KB", "3.1 MB"; with a locale, its decimal sign. */
export function formatFileSize(bytes: number | undefined, locale?: string): string {
  const value = bytes ?? 0;
  if (value < 1024) return `${value} B`;
  const units = ['KB', 'MB', 'GB', 'TB'];
  let size = value / 1024;
  let unit = 0;
  while (size >= 1024 && unit < units.length - 1) {
    size /= 1024;
    unit += 1;
  }
  const shown = size < 10 ? Number(size.toFixed(1)) : Math.round(size);
  const number = locale
    ? new Intl.NumberFormat(locale, { minimumFractionDigits: size < 10 ? 1 : 0 }).format(shown)
    : size < 10
      ? shown.toFixed(1)
      : String(shown);
  return `${number} ${units[unit]}`;
}
