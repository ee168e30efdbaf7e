import type { FormFieldRecord } from '../types';
import { fieldLabel } from '../types';

/** A field record with sensible defaults, for tests. */
export function field(name: string, extra: Partial<FormFieldRecord> = {}): FormFieldRecord {
  return {
    name,
    label: fieldLabel(name),
    type: 'text',
    value: '',
    options: null,
    displayOptions: null,
    required: false,
    readOnly: false,
    multiSelect: false,
    multiline: false,
    tooltip: null,
    widgets: [{ pageIndex: 0, x: 10, y: 10, width: 100, height: 20 }],
    buttonLabel: null,
    buttonAction: null,
    ...extra,
  };
}
