// Fills a form through PDFium's form-fill environment, the way a person would type,
// tick and choose, then reads each changed field back to learn what did not stick.
import { savePdfiumDocument, type PdfiumEngine } from '../../../engines/pdfium';
import { splitMultiValue } from '../../multiValue';
import type { FormValues } from '../../types';
import {
  FIELD_KIND,
  fieldName,
  fieldValue,
  forEachWidget,
  optionLabels,
  selectedOptions,
  withFormPage,
  withFormSession,
  type FormSession,
  type LoadedPage,
} from './formSession';

const ENTER = 13;
const FLATTEN_PRINT = 1;

export interface FillResult {
  bytes: Uint8Array;
  /** Fields whose wanted value the document does not hold after the fill. */
  unwritten: string[];
}

function isWantedChecked(value: string): boolean {
  return value !== '' && value !== 'Off';
}

function typeText(session: FormSession, page: LoadedPage, value: string): void {
  const { engine, form, text } = session;
  engine.FORM_SelectAllText(form, page.handle);
  text.withWide(value, (ptr) => engine.FORM_ReplaceSelection(form, page.handle, ptr));
}

function press(session: FormSession, page: LoadedPage, annot: number): void {
  const { engine, form } = session;
  engine.FORM_SetFocusedAnnot(form, annot);
  engine.FORM_OnChar(form, page.handle, ENTER, 0);
  engine.FORM_ForceToKillFocus(form);
}

function fillChoice(
  session: FormSession,
  page: LoadedPage,
  annot: number,
  kind: number,
  value: string,
): void {
  const { engine, form } = session;
  const labels = optionLabels(session, annot);
  engine.FORM_SetFocusedAnnot(form, annot);
  try {
    const multiple = kind === FIELD_KIND.listBox && labels.length > 0;
    const wanted = multiple ? splitMultiValue(value, labels) : [value];
    const known = wanted.every((choice) => labels.includes(choice));
    if (multiple && known) {
      labels.forEach((label, index) => {
        const select = wanted.includes(label);
        if (engine.FPDFAnnot_IsOptionSelected(form, annot, index) !== select)
          engine.FORM_SetIndexSelected(form, page.handle, index, select);
      });
    } else if (!multiple && labels.includes(value)) {
      engine.FORM_SetIndexSelected(form, page.handle, labels.indexOf(value), true);
    } else if (value !== '') {
      typeText(session, page, value);
    }
  } finally {
    engine.FORM_ForceToKillFocus(form);
  }
}

function listMatches(session: FormSession, annot: number, value: string): boolean {
  const labels = optionLabels(session, annot);
  const selected = selectedOptions(session, annot, labels);
  const wanted = splitMultiValue(value, labels);
  if (selected.length > 0 || labels.some((label) => label === value))
    return selected.length === wanted.length && wanted.every((choice) => selected.includes(choice));
  return fieldValue(session, annot) === value;
}

export function fillDocument(
  engine: PdfiumEngine,
  bytes: Uint8Array,
  values: FormValues,
  flatten: boolean,
): FillResult {
  return withFormSession(engine, bytes, (session) => {
    const radioCounts = new Map<string, number>();
    const unwritten = new Set<string>();
    const pageCount = engine.FPDF_GetPageCount(session.document.handle);
    for (let pageIndex = 0; pageIndex < pageCount; pageIndex += 1) {
      withFormPage(session, pageIndex, (page) => {
        forEachWidget(session, page, (annot) => {
          const name = fieldName(session, annot);
          const value = values.get(name);
          if (value === undefined) return;
          try {
            fillWidget(session, page, annot, name, value, radioCounts, unwritten);
          } catch (error) {
            console.warn(`[FormFill] Could not fill field ${name}`, error);
            unwritten.add(name);
          }
        });
        if (flatten) engine.FPDFPage_Flatten(page.handle, FLATTEN_PRINT);
      });
    }
    return { bytes: savePdfiumDocument(session.document), unwritten: [...unwritten] };
  });
}

function fillWidget(
  session: FormSession,
  page: LoadedPage,
  annot: number,
  name: string,
  value: string,
  radioCounts: Map<string, number>,
  unwritten: Set<string>,
): void {
  const { engine, form } = session;
  const kind = engine.FPDFAnnot_GetFormFieldType(form, annot);
  switch (kind) {
    case FIELD_KIND.checkBox: {
      const wanted = isWantedChecked(value);
      if (engine.FPDFAnnot_IsChecked(form, annot) === wanted) return;
      press(session, page, annot);
      if (engine.FPDFAnnot_IsChecked(form, annot) !== wanted) unwritten.add(name);
      return;
    }
    case FIELD_KIND.radioButton: {
      const index = radioCounts.get(name) ?? 0;
      radioCounts.set(name, index + 1);
      if (value === '' || Number.parseInt(value, 10) !== index) return;
      if (engine.FPDFAnnot_IsChecked(form, annot)) return;
      press(session, page, annot);
      if (!engine.FPDFAnnot_IsChecked(form, annot)) unwritten.add(name);
      return;
    }
    case FIELD_KIND.comboBox:
    case FIELD_KIND.listBox: {
      if (
        kind === FIELD_KIND.listBox
          ? listMatches(session, annot, value)
          : fieldValue(session, annot) === value
      )
        return;
      fillChoice(session, page, annot, kind, value);
      const held =
        kind === FIELD_KIND.listBox
          ? listMatches(session, annot, value)
          : fieldValue(session, annot) === value;
      if (!held) unwritten.add(name);
      return;
    }
    case FIELD_KIND.pushButton:
    case FIELD_KIND.signature:
      return;
    default: {
      if (fieldValue(session, annot) === value) return;
      engine.FORM_SetFocusedAnnot(form, annot);
      try {
        typeText(session, page, value);
      } finally {
        engine.FORM_ForceToKillFocus(form);
      }
      if (fieldValue(session, annot) !== value) unwritten.add(name);
    }
  }
}
