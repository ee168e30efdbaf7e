import type { FormFieldRecord } from '../types';
import type { StagedModification } from './designTypes';

function hasRectangle(modification: StagedModification): boolean {
  return [modification.x, modification.y, modification.width, modification.height].every(
    (value) => typeof value === 'number' && Number.isFinite(value),
  );
}

/** One field as it will look once its staged change is written. */
export function applyModification(field: FormFieldRecord, modification: StagedModification): FormFieldRecord {
  const next: FormFieldRecord = { ...field };
  if (modification.type !== undefined) next.type = modification.type;
  if (modification.options !== undefined) next.options = modification.options;
  if (modification.readOnly !== undefined) next.readOnly = modification.readOnly;
  if (modification.multiline !== undefined) next.multiline = modification.multiline;
  const first = field.widgets[0];
  if (first && hasRectangle(modification) && typeof first.cropBoxHeight === 'number') {
    const width = modification.width!;
    const height = modification.height!;
    const top = first.cropBoxHeight - modification.y! - height;
    const dx = modification.x! - first.x;
    const dy = top - first.y;
    next.widgets = field.widgets.map((widget, index) => {
      if (index === 0) return { ...widget, x: modification.x!, y: top, width, height };
      if (widget.pageIndex !== first.pageIndex) return widget;
      return { ...widget, x: widget.x + dx, y: widget.y + dy };
    });
  }
  return next;
}

/** What the designer modes draw: deleted fields left out, staged changes applied. */
export function effectiveFields(
  fields: readonly FormFieldRecord[],
  modifiedFields: ReadonlyMap<string, StagedModification>,
  deletedFieldNames: readonly string[],
): FormFieldRecord[] {
  const deleted = new Set(deletedFieldNames);
  return fields
    .filter((field) => !deleted.has(field.name))
    .map((field) => {
      const modification = modifiedFields.get(field.name);
      return modification ? applyModification(field, modification) : field;
    });
}
