import type { FormFieldRecord } from './types';

/** Fields grouped by their first widget's page (page 0 without widgets), in list order. */
export function groupFieldsByPage(fields: readonly FormFieldRecord[]): Map<number, FormFieldRecord[]> {
  const pages = new Map<number, FormFieldRecord[]>();
  for (const field of fields) {
    const page = field.widgets[0]?.pageIndex ?? 0;
    const list = pages.get(page);
    if (list) list.push(field);
    else pages.set(page, [field]);
  }
  return pages;
}

export function fieldsOnPage(fields: readonly FormFieldRecord[], pageIndex: number): FormFieldRecord[] {
  return fields.filter((field) => field.widgets.some((widget) => widget.pageIndex === pageIndex));
}
