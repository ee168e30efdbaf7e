// The records the form layer hands around: one per field, keyed by the full field name.

export type FormFieldType = 'text' | 'checkbox' | 'combobox' | 'listbox' | 'radio' | 'button' | 'signature';

export const FORM_FIELD_TYPES: readonly FormFieldType[] = [
  'text',
  'checkbox',
  'combobox',
  'listbox',
  'radio',
  'button',
  'signature',
];

export type ButtonAction =
  | { type: 'named'; namedAction: string }
  | { type: 'javascript'; javascript: string }
  | { type: 'submitForm'; url: string; submitFlags: number }
  | { type: 'resetForm' }
  | { type: 'uri'; url: string };

/** Where a field is drawn: PDF points from the top-left corner of the page box, y downwards. */
export interface WidgetRecord {
  pageIndex: number;
  x: number;
  y: number;
  width: number;
  height: number;
  exportValue?: string;
  fontSize?: number;
  /** Given by the server back end: the page box height, to turn y into bottom-up points. */
  cropBoxHeight?: number;
  /** The file hides this widget: it is shown nowhere and takes no input. */
  hidden?: boolean;
}

export interface FormFieldRecord {
  name: string;
  label: string;
  type: FormFieldType;
  value: string;
  options: string[] | null;
  displayOptions: string[] | null;
  required: boolean;
  readOnly: boolean;
  multiSelect: boolean;
  multiline: boolean;
  tooltip: string | null;
  widgets: WidgetRecord[];
  buttonLabel: string | null;
  buttonAction: ButtonAction | null;
  appearanceDataUrl?: string;
  maxLength?: number;
  buttonActionSpec?: string;
}

/** Values are always text, keyed by field name; a Map so that any name is an ordinary key. */
export type FormValues = ReadonlyMap<string, string>;

/** A back end that reads and fills forms. */
export interface FormBackend {
  readonly name: 'pdf-lib' | 'pdfbox';
  fetchFields(file: Blob): Promise<FormFieldRecord[]>;
  fillForm(file: Blob, values: FormValues, flatten: boolean): Promise<Blob>;
}

export type ProviderMode = 'pdflib' | 'pdfbox';

/** The label of a full field name: its last segment, or the whole name when that is empty. */
export function fieldLabel(name: string): string {
  const last = name.slice(name.lastIndexOf('.') + 1);
  return last === '' ? name : last;
}

export function toFieldType(kind: unknown): FormFieldType {
  return FORM_FIELD_TYPES.includes(kind as FormFieldType) ? (kind as FormFieldType) : 'text';
}

/** A value counts as filled when it holds more than blanks and is not a check box's "Off". */
export function isFilledValue(value: string | undefined): boolean {
  if (value === undefined) return false;
  const trimmed = value.trim();
  return trimmed !== '' && value !== 'Off';
}

/** Values as a JSON object for the server; built from entries so "__proto__" stays a key. */
export function valuesToJson(values: FormValues): string {
  return JSON.stringify(Object.fromEntries(values), null, 2);
}
