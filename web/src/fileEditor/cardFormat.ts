import type { TarnwellFileStub } from '../files/model/types';

const MAX_NAME = 40;
const UNITS = ['B', 'KB', 'MB', 'GB'] as const;

export function shortName(name: string): string {
  return name.length <= MAX_NAME ? name : `${name.slice(0, MAX_NAME - 1)}…`;
}

export function extensionLabel(name: string): string {
  const dot = name.lastIndexOf('.');
  return dot >= 0 ? name.slice(dot + 1).toUpperCase() : '';
}

/** 1024-based, one decimal. */
export function formatSize(bytes: number): string {
  let value = Math.max(0, bytes);
  let unit = 0;
  while (value >= 1024 && unit < UNITS.length - 1) {
    value /= 1024;
    unit += 1;
  }
  return `${unit === 0 ? value : value.toFixed(1)} ${UNITS[unit]}`;
}

// Building a date formatter costs about a millisecond; a run that adds fifty cards would pay it fifty times.
const dateFormats = new Map<string, Intl.DateTimeFormat>();

/** Short month, two-digit day, year. */
export function formatDate(time: number, locale?: string): string {
  const key = locale ?? '';
  let format = dateFormats.get(key);
  if (!format) {
    format = new Intl.DateTimeFormat(locale, { month: 'short', day: '2-digit', year: 'numeric' });
    dateFormats.set(key, format);
  }
  return format.format(new Date(time));
}

/** Width over height of page 1; Letter (turned when page 1 is) when its size is unknown. */
export function cardAspectRatio(stub: TarnwellFileStub): number {
  const first = stub.processedFile?.pages[0];
  if (first?.width && first.height) return first.width / first.height;
  return (first?.rotation ?? 0) % 180 !== 0 ? 11 / 8.5 : 8.5 / 11;
}
