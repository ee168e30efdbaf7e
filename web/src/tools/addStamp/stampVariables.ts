/** The panel's preview of a stamp text: the server fills the same variables when it stamps. */

const MONTHS = [
  'January',
  'February',
  'March',
  'April',
  'May',
  'June',
  'July',
  'August',
  'September',
  'October',
  'November',
  'December',
];

const two = (value: number) => String(value).padStart(2, '0');

/** A date in a pattern of the tokens yyyy, yy, MMMM, MMM, MM, dd, HH, hh, mm, ss; other text stays. */
export function formatStampDate(date: Date, pattern: string): string {
  return pattern.replace(/yyyy|yy|MMMM|MMM|MM|dd|HH|hh|mm|ss/g, (token) => {
    switch (token) {
      case 'yyyy':
        return String(date.getFullYear());
      case 'yy':
        return two(date.getFullYear() % 100);
      case 'MMMM':
        return MONTHS[date.getMonth()]!;
      case 'MMM':
        return MONTHS[date.getMonth()]!.slice(0, 3);
      case 'MM':
        return two(date.getMonth() + 1);
      case 'dd':
        return two(date.getDate());
      case 'HH':
        return two(date.getHours());
      case 'hh':
        return two(date.getHours() % 12 === 0 ? 12 : date.getHours() % 12);
      case 'mm':
        return two(date.getMinutes());
      default:
        return two(date.getSeconds());
    }
  });
}

const VARIABLE =
  /@@|@date\{([^}]*)\}|@(datetime|date|time|year|month|day|page_number|page_count|page|total_pages|filename_full|filename|author|title|subject|uuid)|\\n/g;

/** The stamp text as the preview shows it, for the first file's name and the given moment. */
export function previewStampText(text: string, fileName: string | null, now: Date): string {
  const full = fileName ?? 'sample-document.pdf';
  const dot = full.lastIndexOf('.');
  const base = dot > 0 ? full.slice(0, dot) : full;
  return text.replace(VARIABLE, (whole, pattern: string | undefined, name: string | undefined) => {
    if (whole === '@@') return '@';
    if (whole === '\\n') return '\n';
    if (pattern !== undefined) return formatStampDate(now, pattern);
    switch (name) {
      case 'date':
        return formatStampDate(now, 'yyyy-MM-dd');
      case 'time':
        return formatStampDate(now, 'HH:mm:ss');
      case 'datetime':
        return formatStampDate(now, 'yyyy-MM-dd HH:mm:ss');
      case 'year':
        return formatStampDate(now, 'yyyy');
      case 'month':
        return formatStampDate(now, 'MM');
      case 'day':
        return formatStampDate(now, 'dd');
      case 'filename':
        return base;
      case 'filename_full':
        return full;
      case 'uuid':
        return '????????';
      default:
        return '?';
    }
  });
}

/** The page the preview shows: the first number of the page text, else 1. */
export function previewPageNumber(pageNumbers: string): number {
  const match = /\d+/.exec(pageNumbers);
  const page = match ? Number.parseInt(match[0], 10) : 1;
  return page >= 1 ? page : 1;
}
