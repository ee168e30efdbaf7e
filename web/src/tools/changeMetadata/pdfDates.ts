/**
 * PDF date strings (D:YYYYMMDDHHmmSSOHH'mm') to the local wall-clock text the
 * server reads (yyyy/MM/dd HH:mm:ss). A zone, when the date carries one, is
 * honoured: dropping it would move every date by the offset on a save that
 * never touched them.
 */

const PDF_DATE =
  /^D:(\d{4})(\d{2})?(\d{2})?(\d{2})?(\d{2})?(\d{2})?(?:(Z)|([+-])(\d{2})(?:'?(\d{2}))?'?)?\s*$/;

function validParts(month: number, day: number, hour: number, minute: number, second: number): boolean {
  return month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour <= 23 && minute <= 59 && second <= 59;
}

/** The instant a PDF date names, or null when it names none. */
export function parsePdfDate(text: string): Date | null {
  const trimmed = text.trim();
  const match = PDF_DATE.exec(trimmed);
  if (!match) {
    if (trimmed === '' || trimmed.startsWith('D:')) return null;
    const parsed = new Date(trimmed);
    return Number.isNaN(parsed.getTime()) ? null : parsed;
  }
  const [, y, mo = '01', d = '01', h = '00', mi = '00', s = '00', zulu, sign, zh, zm = '00'] = match;
  const [year, month, day, hour, minute, second] = [y, mo, d, h, mi, s].map((part) => Number(part));
  if (!validParts(month!, day!, hour!, minute!, second!)) return null;
  let date: Date;
  if (zulu || sign) {
    const offsetMinutes = zulu ? 0 : (sign === '-' ? -1 : 1) * (Number(zh) * 60 + Number(zm));
    const utc = Date.UTC(year!, month! - 1, day!, hour!, minute!, second!) - offsetMinutes * 60_000;
    date = new Date(utc);
  } else {
    date = new Date(year!, month! - 1, day!, hour!, minute!, second!);
    if (date.getDate() !== day) return null;
  }
  return Number.isNaN(date.getTime()) ? null : date;
}

const two = (value: number) => String(value).padStart(2, '0');

/** A moment as the server's local date text. */
export function formatMetadataDate(date: Date): string {
  return (
    `${date.getFullYear()}/${two(date.getMonth() + 1)}/${two(date.getDate())} ` +
    `${two(date.getHours())}:${two(date.getMinutes())}:${two(date.getSeconds())}`
  );
}

const SERVER_DATE = /^(\d{4})\/(\d{2})\/(\d{2}) (\d{2}):(\d{2}):(\d{2})$/;

/** The server's date text back to a local moment (for the form). */
export function parseMetadataDate(text: string): Date | null {
  const match = SERVER_DATE.exec(text);
  if (!match) return null;
  const [, y, mo, d, h, mi, s] = match.map(Number);
  const date = new Date(y!, mo! - 1, d!, h!, mi!, s!);
  return Number.isNaN(date.getTime()) ? null : date;
}

/** Between the server text and a datetime-local field's value (yyyy-MM-ddTHH:mm:ss). */
export function toInputValue(text: string): string {
  const date = parseMetadataDate(text);
  if (!date) return '';
  return formatMetadataDate(date).replace(/\//g, '-').replace(' ', 'T');
}

export function fromInputValue(value: string): string {
  const match = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})(?::(\d{2}))?/.exec(value);
  if (!match) return '';
  const [, y, mo, d, h, mi, s = '00'] = match;
  return `${y}/${mo}/${d} ${h}:${mi}:${s}`;
}
