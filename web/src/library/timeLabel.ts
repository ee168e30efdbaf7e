import { translate } from '../i18n/translate';
import { LABEL_FORMATS, type LabelFormat } from './timeLabelFormats';

const DAY_MS = 86_400_000;

function startOfDay(ms: number): number {
  const date = new Date(ms);
  date.setHours(0, 0, 0, 0);
  return date.getTime();
}

/**
 * Formats made once per language: making the first one loads the language's date patterns,
 * 90 to 270 ms that held the window while the file list drew its first row.
 */
const formats = new Map<string, Intl.DateTimeFormat>();

const formatKey = (locale: string, kind: LabelFormat) => `${locale}\n${kind}`;

function labelFormat(locale: string, kind: LabelFormat): Intl.DateTimeFormat {
  const key = formatKey(locale, kind);
  let format = formats.get(key);
  if (!format) {
    format = new Intl.DateTimeFormat(locale, LABEL_FORMATS[kind]);
    formats.set(key, format);
  }
  return format;
}

export type StartWorker = () => Worker;

const startFormatsWorker: StartWorker = () =>
  new Worker(new URL('./timeFormatsWorker.ts', import.meta.url), { type: 'module' });

/**
 * Makes the formats of `locale` ahead, before a file's row needs them: a worker loads the
 * language's date patterns first, then the page makes its formats one per idle moment.
 * Answers a function that stops what has not run yet.
 */
export function prepareTimeLabels(locale: string, start: StartWorker = startFormatsWorker): () => void {
  const kinds = (Object.keys(LABEL_FORMATS) as LabelFormat[]).filter(
    (kind) => !formats.has(formatKey(locale, kind)),
  );
  let handle: number | null = null;
  let worker: Worker | null = null;
  const next = () => {
    worker?.terminate();
    worker = null;
    const kind = kinds.shift();
    handle =
      kind === undefined
        ? null
        : requestIdleCallback(() => {
            try {
              labelFormat(locale, kind);
            } catch {
              // A language the browser cannot format; the label itself says so when drawn.
              return;
            }
            next();
          });
  };
  if (kinds.length === 0) return () => undefined;
  try {
    worker = start();
    worker.onmessage = next;
    worker.onerror = next;
    worker.postMessage(locale);
  } catch {
    // Without a worker the page loads the patterns itself, at an idle moment.
    next();
  }
  return () => {
    worker?.terminate();
    if (handle !== null) cancelIdleCallback(handle);
  };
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
    return labelFormat(locale, 'time')
      .formatToParts(new Date(ms))
      .map((part) =>
        part.type === 'dayPeriod' ? part.value.toLowerCase() : part.value.replace('\u202f', ' '),
      )
      .join('');
  }
  // Days are counted by calendar, so a change to summer time cannot shift them.
  const daysAgo = Math.round((today - day) / DAY_MS);
  if (daysAgo === 1) return translate('fileSidebar.time.yesterday', 'Yesterday');
  if (daysAgo > 1 && daysAgo < 7) return labelFormat(locale, 'weekday').format(ms);
  return labelFormat(locale, 'monthDay').format(ms);
}

/**
 * A file's size and time as one line. Each is isolated, so that in a right-to-left
 * language "1.2 KB" stays whole instead of its number and unit trading places with the time.
 */
export function sizeAndTimeLine(size: string, time: string): string {
  return `\u2068${size}\u2069 · \u2068${time}\u2069`;
}
