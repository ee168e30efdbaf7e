import { translate } from '../i18n/translate';

const DAY_MS = 86_400_000;

function startOfDay(ms: number): number {
  const date = new Date(ms);
  date.setHours(0, 0, 0, 0);
  return date.getTime();
}

/** A row's modification time: the hour today, "Yesterday", the weekday this week, else month and day. */
export function formatTimeLabel(ms: number, now: number = Date.now(), locale?: string): string {
  const today = startOfDay(now);
  const day = startOfDay(ms);
  if (day === today) {
    const date = new Date(ms);
    const hours = date.getHours();
    const minutes = String(date.getMinutes()).padStart(2, '0');
    return `${hours % 12 === 0 ? 12 : hours % 12}:${minutes} ${hours < 12 ? 'am' : 'pm'}`;
  }
  // Days are counted by calendar, so a change to summer time cannot shift them.
  const daysAgo = Math.round((today - day) / DAY_MS);
  if (daysAgo === 1) return translate('fileSidebar.time.yesterday', 'Yesterday');
  if (daysAgo > 1 && daysAgo < 7) return new Date(ms).toLocaleDateString(locale, { weekday: 'long' });
  return new Date(ms).toLocaleDateString(locale, { month: 'short', day: 'numeric' });
}
