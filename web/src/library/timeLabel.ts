import { translate } from '../i18n/translate';

const DAY_MS = 86_400_000;

function startOfDay(ms: number): number {
  const date = new Date(ms);
  date.setHours(0, 0, 0, 0);
  return date.getTime();
}

/**
 * A row's modification time: the hour today, "Yesterday", the weekday this week, else month
 * and day; in the interface's language, which may differ from the system's.
 */
export function formatTimeLabel(ms: number, now: number, locale: string): string {
  const today = startOfDay(now);
  const day = startOfDay(ms);
  if (day === today) {
    // The language's own clock (12 or 24 hours, its own words for am and pm), with a
    // Latin am or pm in lower case.
    return new Intl.DateTimeFormat(locale, { hour: 'numeric', minute: '2-digit' })
      .formatToParts(new Date(ms))
      .map((part) =>
        part.type === 'dayPeriod' ? part.value.toLowerCase() : part.value.replace('\u202f', ' '),
      )
      .join('');
  }
  // Days are counted by calendar, so a change to summer time cannot shift them.
  const daysAgo = Math.round((today - day) / DAY_MS);
  if (daysAgo === 1) return translate('fileSidebar.time.yesterday', 'Yesterday');
  if (daysAgo > 1 && daysAgo < 7) return new Date(ms).toLocaleDateString(locale, { weekday: 'long' });
  return new Date(ms).toLocaleDateString(locale, { month: 'short', day: 'numeric' });
}

/**
 * A file's size and time as one line. Each is isolated, so that in a right-to-left
 * language "1.2 KB" stays whole instead of its number and unit trading places with the time.
 */
export function sizeAndTimeLine(size: string, time: string): string {
  return `\u2068${size}\u2069 · \u2068${time}\u2069`;
}
