// How a form field's widget reads and writes its value, and what its button does.
import type { ButtonAction, FormFieldRecord, WidgetRecord } from '../../forms';

export function isChecked(value: string, exportValue: string | undefined): boolean {
  if (exportValue) return value === exportValue || value === 'Yes';
  return value !== '' && value !== 'Off';
}

/** The value a click gives: "Off" when checked, else the export value ("Yes" without one). */
export function toggledValue(value: string, exportValue: string | undefined): string {
  return isChecked(value, exportValue) ? 'Off' : exportValue || 'Yes';
}

/** A radio widget's value is its position among the field's widgets, as text. */
export function radioValue(field: FormFieldRecord, widget: WidgetRecord): string {
  return String(field.widgets.indexOf(widget));
}

export function radioLabel(field: FormFieldRecord, widgetIndex: number): string {
  return field.options?.[widgetIndex] ?? field.widgets[widgetIndex]?.exportValue ?? String(widgetIndex);
}

export function fontSizePx(field: FormFieldRecord, widget: WidgetRecord, scaleY: number): number {
  if (widget.fontSize) return widget.fontSize * scaleY;
  const height = widget.height * scaleY;
  return field.multiline ? Math.max(6, Math.min(0.6 * height, 14)) : Math.max(6, 0.65 * height);
}

export function pageScale(
  rendered: { width: number; height: number },
  points: { width: number; height: number } | null,
  zoom: number,
): { scaleX: number; scaleY: number } {
  if (!points || points.width <= 0 || points.height <= 0) return { scaleX: zoom, scaleY: zoom };
  return { scaleX: rendered.width / points.width, scaleY: rendered.height / points.height };
}

const SAFE_FORM_SCHEMES = new Set(['http:', 'https:', 'mailto:']);

/** Only web and mail addresses may be opened from a form. */
export function safeFormUrl(url: string): string | null {
  try {
    const parsed = new URL(url.trim());
    return SAFE_FORM_SCHEMES.has(parsed.protocol) ? parsed.href : null;
  } catch {
    return null;
  }
}

export type ButtonCommand =
  | { kind: 'print' }
  | { kind: 'save' }
  | { kind: 'reset' }
  | { kind: 'page'; to: 'next' | 'previous' | 'first' | 'last' }
  | { kind: 'open'; url: string }
  | { kind: 'script'; source: string }
  | { kind: 'none' };

const NAMED: Record<string, ButtonCommand> = {
  Print: { kind: 'print' },
  Save: { kind: 'save' },
  NextPage: { kind: 'page', to: 'next' },
  PrevPage: { kind: 'page', to: 'previous' },
  FirstPage: { kind: 'page', to: 'first' },
  LastPage: { kind: 'page', to: 'last' },
};

export function buttonLabel(field: FormFieldRecord): string {
  return field.buttonLabel || field.value || field.label || 'Button';
}

/** What pressing a push button does; without an action its label decides. */
export function buttonCommand(field: FormFieldRecord): ButtonCommand {
  const action: ButtonAction | null = field.buttonAction;
  if (!action) {
    const label = buttonLabel(field).toLowerCase();
    if (label.includes('print')) return { kind: 'print' };
    if (label.includes('save') || label.includes('download')) return { kind: 'save' };
    if (label.includes('reset') || label.includes('clear')) return { kind: 'reset' };
    return { kind: 'none' };
  }
  switch (action.type) {
    case 'named':
      return NAMED[action.namedAction] ?? { kind: 'none' };
    case 'resetForm':
      return { kind: 'reset' };
    case 'submitForm':
    case 'uri': {
      const url = safeFormUrl(action.url);
      return url ? { kind: 'open', url } : { kind: 'none' };
    }
    case 'javascript':
      return { kind: 'script', source: action.javascript };
    default:
      return { kind: 'none' };
  }
}

/** The bracketed description of a button's action in its title. */
export function actionDescription(action: ButtonAction | null): string | null {
  if (!action) return null;
  switch (action.type) {
    case 'named':
      return action.namedAction;
    case 'resetForm':
      return 'Reset Form';
    case 'submitForm':
      return `Submit to: ${action.url}`;
    case 'uri':
      return action.url;
    case 'javascript':
      return 'Script';
    default:
      return null;
  }
}
