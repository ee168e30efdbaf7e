// Reads every form widget of a document through PDFium and turns them into field records.
import { readFloat, withScratch } from '../../../engines/pdfium/pdfiumMemory';
import type { FormFieldRecord, FormFieldType, WidgetRecord } from '../../types';
import { fieldLabel } from '../../types';
import {
  ANNOT_NOT_SHOWN,
  FIELD_KIND,
  fieldName,
  fieldValue,
  forEachWidget,
  optionLabels,
  pageSlices,
  selectedOptions,
  withFormPage,
  type FormSession,
  type LoadedPage,
} from './formSession';

export const FLAG_READ_ONLY = 1;
export const FLAG_REQUIRED = 2;
export const FLAG_MULTILINE = 4096;
export const FLAG_MULTI_SELECT = 2097152;

/** One widget as PDFium reports it. */
export interface RawWidget {
  name: string;
  kind: number;
  value: string;
  flags: number;
  checked: boolean;
  exportValue: string;
  options: string[];
  selected: string[];
  tooltip: string;
  /** The widget's object number, read only for the kinds whose details PDFium does not answer; 0 otherwise. */
  objectNumber: number;
  widget: WidgetRecord;
}

const KIND_TYPES: Record<number, FormFieldType> = {
  [FIELD_KIND.pushButton]: 'button',
  [FIELD_KIND.checkBox]: 'checkbox',
  [FIELD_KIND.radioButton]: 'radio',
  [FIELD_KIND.comboBox]: 'combobox',
  [FIELD_KIND.listBox]: 'listbox',
  [FIELD_KIND.textField]: 'text',
  [FIELD_KIND.signature]: 'signature',
};

/** Kinds whose option texts, captions or actions are read from the file itself. */
const DETAILED_KINDS = new Set<number>([FIELD_KIND.comboBox, FIELD_KIND.listBox, FIELD_KIND.pushButton]);

export function fieldTypeOfKind(kind: number): FormFieldType {
  return KIND_TYPES[kind] ?? 'text';
}

export function fontSizeFromAppearance(da: string): number | undefined {
  const match = /(-?\d*\.?\d+)\s+Tf\b/.exec(da);
  const size = match ? Number(match[1]) : Number.NaN;
  return size > 0 ? size : undefined;
}

export function widgetRect(session: FormSession, annot: number, page: LoadedPage): WidgetRecord | null {
  const { engine } = session;
  return withScratch(engine, 4, (ptr) => {
    if (!engine.FPDFAnnot_GetRect(annot, ptr)) return null;
    const [a, b, c, d] = [0, 4, 8, 12].map((offset) => readFloat(engine, ptr + offset)) as [
      number,
      number,
      number,
      number,
    ];
    // FS_RECTF: left, top, right, bottom.
    const left = Math.min(a, c);
    const right = Math.max(a, c);
    const bottom = Math.min(b, d);
    const top = Math.max(b, d);
    const height = top - bottom;
    return {
      pageIndex: page.index,
      x: left - page.box.left,
      y: page.box.top - page.box.bottom - (bottom - page.box.bottom) - height,
      width: right - left,
      height,
    };
  });
}

function readWidget(session: FormSession, annot: number, page: LoadedPage): RawWidget | null {
  const { engine, form, text } = session;
  const widget = widgetRect(session, annot, page);
  if (!widget) return null;
  const kind = engine.FPDFAnnot_GetFormFieldType(form, annot);
  const isButton = kind === FIELD_KIND.checkBox || kind === FIELD_KIND.radioButton;
  const hasChoices =
    kind === FIELD_KIND.comboBox || kind === FIELD_KIND.listBox || kind === FIELD_KIND.radioButton;
  const options = hasChoices ? optionLabels(session, annot) : [];
  const exportValue = isButton
    ? text.read((buffer, length) => engine.FPDFAnnot_GetFormFieldExportValue(form, annot, buffer, length))
    : '';
  if (isButton && exportValue !== '') widget.exportValue = exportValue;
  const fontSize = fontSizeFromAppearance(
    text.read((buffer, length) => engine.FPDFAnnot_GetStringValue(annot, 'DA', buffer, length)),
  );
  if (fontSize !== undefined) widget.fontSize = fontSize;
  if (engine.FPDFAnnot_GetFlags(annot) & ANNOT_NOT_SHOWN) widget.hidden = true;
  return {
    name: fieldName(session, annot),
    kind,
    value: fieldValue(session, annot),
    flags: engine.FPDFAnnot_GetFormFieldFlags(form, annot),
    checked: isButton ? engine.FPDFAnnot_IsChecked(form, annot) : false,
    exportValue,
    options,
    selected: hasChoices ? selectedOptions(session, annot, options) : [],
    tooltip: text.read((buffer, length) =>
      engine.FPDFAnnot_GetFormFieldAlternateName(form, annot, buffer, length),
    ),
    objectNumber: DETAILED_KINDS.has(kind) ? engine.EPDFAnnot_GetObjectNumber(annot) : 0,
    widget,
  };
}

/**
 * Every widget of the given pages (all pages when none are given), in page and annotation
 * order; `pause` is awaited before each page.
 */
export async function readWidgets(
  session: FormSession,
  pageIndices?: readonly number[],
  pause: () => Promise<void> = pageSlices(),
): Promise<RawWidget[]> {
  const count = session.engine.FPDF_GetPageCount(session.document.handle);
  const pages = pageIndices
    ? pageIndices.filter((index) => Number.isInteger(index) && index >= 0 && index < count)
    : Array.from({ length: count }, (_, index) => index);
  const widgets: RawWidget[] = [];
  for (const index of pages) {
    await pause();
    const done = withFormPage(session, index, (page) =>
      forEachWidget(session, page, (annot) => {
        const widget = readWidget(session, annot, page);
        if (widget) widgets.push(widget);
      }),
    );
    if (done === null) console.warn(`[FormFill] Could not load page ${index + 1}; its fields are skipped`);
  }
  return widgets;
}

/** Each detailed field's first widget's object number, by field name; none when one is unknown. */
export function detailObjects(widgets: readonly RawWidget[]): Map<string, number> | null {
  const objects = new Map<string, number>();
  for (const widget of widgets) {
    if (!DETAILED_KINDS.has(widget.kind) || objects.has(widget.name)) continue;
    // A widget written inside its page's annotation list has no number to be read by.
    if (widget.objectNumber <= 0) return null;
    objects.set(widget.name, widget.objectNumber);
  }
  return objects;
}

/** Groups widgets by field name; the first widget stands for the field. */
export function toFieldRecords(widgets: readonly RawWidget[]): FormFieldRecord[] {
  const groups = new Map<string, RawWidget[]>();
  for (const widget of widgets) {
    const group = groups.get(widget.name);
    if (group) group.push(widget);
    else groups.set(widget.name, [widget]);
  }
  const records: FormFieldRecord[] = [];
  for (const [name, group] of groups) {
    const first = group[0]!;
    const type = fieldTypeOfKind(first.kind);
    let value = first.value;
    if (type === 'checkbox') value = first.checked ? first.exportValue || 'Yes' : 'Off';
    else if (type === 'radio') {
      const checked = group.findIndex((widget) => widget.checked);
      value = checked < 0 ? '' : String(checked);
    } else if (type === 'listbox' && first.selected.length > 0) value = first.selected.join(',');
    const tooltip = group.find((widget) => widget.tooltip !== '')?.tooltip ?? null;
    records.push({
      name,
      label: fieldLabel(name),
      type,
      value,
      options: first.options.length > 0 ? first.options : null,
      displayOptions: null,
      required: (first.flags & FLAG_REQUIRED) !== 0,
      readOnly: (first.flags & FLAG_READ_ONLY) !== 0,
      multiSelect: type === 'listbox' && (first.flags & FLAG_MULTI_SELECT) !== 0,
      multiline: type === 'text' && (first.flags & FLAG_MULTILINE) !== 0,
      tooltip,
      widgets: group.map((widget) => widget.widget),
      buttonLabel: null,
      buttonAction: null,
    });
  }
  return records;
}
