import type { ReactNode } from 'react';

export type ToastAlertType = 'success' | 'error' | 'warning' | 'neutral';
export type ToastLocation = 'top-left' | 'top-right' | 'bottom-left' | 'bottom-right' | 'bottom-center';

export interface ToastOptions {
  id?: string;
  alertType?: ToastAlertType;
  title?: string;
  body?: ReactNode;
  location?: ToastLocation;
  durationMs?: number;
  isPersistentPopup?: boolean;
  progressBarPercentage?: number;
  expandable?: boolean;
  buttonText?: string;
  buttonCallback?: () => void;
}

export interface Toast {
  id: string;
  alertType: ToastAlertType;
  title: string;
  body?: ReactNode;
  location: ToastLocation;
  durationMs: number;
  isPersistentPopup: boolean;
  progress?: number;
  expandable: boolean;
  isExpanded: boolean;
  buttonText?: string;
  buttonCallback?: () => void;
  count?: number;
  createdAt: number;
  justCompleted: boolean;
}

export const DEFAULT_TOAST_DURATION_MS = 6_000;

function randomId(): string {
  return `toast_${Math.random().toString(36).slice(2, 9).padEnd(7, '0')}`;
}

/** Fractions up to 1 are scaled to percent; the result stays within 0..100. */
export function toProgressPercent(value: number): number {
  const percent = value <= 1 ? value * 100 : value;
  return Math.min(100, Math.max(0, percent));
}

export function buildToast(options: ToastOptions, now: number): Toast {
  const hasButton = Boolean(options.buttonText && options.buttonCallback);
  const alertType = options.alertType ?? 'neutral';
  const expandable = hasButton ? false : (options.expandable ?? true);
  const progress =
    options.progressBarPercentage === undefined
      ? undefined
      : toProgressPercent(options.progressBarPercentage);
  return {
    id: options.id ?? randomId(),
    alertType,
    title: options.title ?? '',
    body: options.body,
    location: options.location ?? 'bottom-right',
    durationMs: options.durationMs ?? DEFAULT_TOAST_DURATION_MS,
    isPersistentPopup: options.isPersistentPopup ?? false,
    progress,
    expandable,
    isExpanded: hasButton || !expandable || alertType === 'error',
    buttonText: options.buttonText,
    buttonCallback: options.buttonCallback,
    createdAt: now,
    justCompleted: progress === 100,
  };
}

function bodyText(body: ReactNode): string {
  return typeof body === 'string' ? body : '';
}

export function isSameToast(toast: Toast, options: ToastOptions): boolean {
  return (
    toast.alertType === (options.alertType ?? 'neutral') &&
    toast.title === (options.title ?? '') &&
    bodyText(toast.body) === bodyText(options.body)
  );
}
