// Copy and paste of designer fields: a copy keeps a field's shape and settings, a paste
// adds it again 12 points right and down, kept inside its page like a drawn field.
import type { FormFieldRecord } from '../types';
import type { PendingField } from './designTypes';
import type { NewPendingField } from './staging';

export const PASTE_OFFSET = 12;

export type FieldCopy = NewPendingField;

export function copyPendingField(field: PendingField): FieldCopy {
  const { id: _dropped, ...rest } = field;
  void _dropped;
  return rest;
}

export function copyExistingField(field: FormFieldRecord): FieldCopy | null {
  const widget = field.widgets[0];
  if (!widget) return null;
  const y =
    typeof widget.cropBoxHeight === 'number' ? widget.cropBoxHeight - widget.y - widget.height : widget.y;
  return {
    name: field.name,
    type: field.type,
    pageIndex: widget.pageIndex,
    x: widget.x,
    y,
    width: widget.width,
    height: widget.height,
    options: field.options ?? undefined,
    required: field.required,
    multiline: field.multiline,
  };
}

function clamp(value: number, low: number, high: number): number {
  return Math.min(Math.max(value, low), Math.max(low, high));
}

/** The field a paste adds: no name (so it gets a default one), offset, inside the page box when known. */
export function pastedField(copy: FieldCopy, page: { width: number; height: number } | null): FieldCopy {
  const { name: _name, ...rest } = copy;
  void _name;
  const width = rest.width ?? 0;
  const height = rest.height ?? 0;
  let x = (rest.x ?? 0) + PASTE_OFFSET;
  let y = (rest.y ?? 0) - PASTE_OFFSET;
  if (page) {
    x = clamp(x, 0, page.width - width);
    y = clamp(y, 0, page.height - height);
  }
  return { ...rest, x, y };
}
