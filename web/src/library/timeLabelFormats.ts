// The formats of the file list's time labels, shared by the page and the worker that
// makes them first.

export const LABEL_FORMATS = {
  time: { hour: 'numeric', minute: '2-digit' },
  weekday: { weekday: 'long' },
  monthDay: { month: 'short', day: 'numeric' },
} satisfies Record<string, Intl.DateTimeFormatOptions>;

export type LabelFormat = keyof typeof LABEL_FORMATS;
