// A PDFium document opened with a form-fill environment, visited page by page and
// widget by widget. Extraction and filling both walk a document this way.
import {
  closePdfiumDocument,
  openPdfiumDocument,
  readLoadedPageBox,
  type PageBox,
  type PdfiumDocument,
  type PdfiumEngine,
} from '../../../engines/pdfium';
import { EngineText } from './engineText';

export const ANNOT_WIDGET = 20;
/**
 * Annotation flags hidden (2) and not shown on screen (32): the file shows such a widget
 * nowhere and it takes no input; PDFium draws and reads it all the same.
 */
export const ANNOT_NOT_SHOWN = 2 | 32;

export const FIELD_KIND = {
  pushButton: 1,
  checkBox: 2,
  radioButton: 3,
  comboBox: 4,
  listBox: 5,
  textField: 6,
  signature: 7,
} as const;

export interface FormSession {
  engine: PdfiumEngine;
  document: PdfiumDocument;
  form: number;
  text: EngineText;
}

export interface LoadedPage {
  index: number;
  handle: number;
  box: PageBox;
}

/** Opens the bytes with a form environment; `close` lets go of everything. */
function openFormSession(engine: PdfiumEngine, bytes: Uint8Array): FormSession & { close(): void } {
  const document = openPdfiumDocument(engine, bytes);
  const text = new EngineText(engine);
  let info = 0;
  let form = 0;
  const close = () => {
    if (form) engine.PDFiumExt_ExitFormFillEnvironment(form);
    if (info) engine.PDFiumExt_CloseFormFillInfo(info);
    text.dispose();
    closePdfiumDocument(document);
  };
  try {
    info = engine.PDFiumExt_OpenFormFillInfo();
    form = info ? engine.PDFiumExt_InitFormFillEnvironment(document.handle, info) : 0;
    if (!form) throw new Error('PDFium: failed to initialise form environment');
  } catch (error) {
    close();
    throw error;
  }
  return { engine, document, form, text, close };
}

/** Opens the bytes with a form environment, runs `work` and always closes everything. */
export function withFormSession<T>(
  engine: PdfiumEngine,
  bytes: Uint8Array,
  work: (session: FormSession) => T,
): T {
  const session = openFormSession(engine, bytes);
  try {
    return work(session);
  } finally {
    session.close();
  }
}

/** The same for work that gives the page's thread back as it goes (see `pageSlices`). */
export async function withFormSessionSliced<T>(
  engine: PdfiumEngine,
  bytes: Uint8Array,
  work: (session: FormSession) => Promise<T>,
): Promise<T> {
  const session = openFormSession(engine, bytes);
  try {
    return await work(session);
  } finally {
    session.close();
  }
}

/** The longest the page's thread is held between pauses while a form's pages are read. */
export const FORM_SLICE_MS = 20;

/**
 * A pause to call before each page: it gives the page's thread back once a slice has run
 * this long. The page's own engine reads forms on that thread, and a file with thousands of
 * widgets held it for seconds at a time.
 */
export function pageSlices(sliceMs = FORM_SLICE_MS): () => Promise<void> {
  let started = performance.now();
  return async () => {
    if (performance.now() - started < sliceMs) return;
    await new Promise((resolve) => setTimeout(resolve, 0));
    started = performance.now();
  };
}

/** Loads a page and tells the form environment; `close` undoes both. Null when the page will not load. */
function loadFormPage(session: FormSession, index: number): { handle: number; close(): void } | null {
  const { engine, document, form } = session;
  const handle = engine.FPDF_LoadPage(document.handle, index);
  if (!handle) return null;
  engine.FORM_OnAfterLoadPage(handle, form);
  return {
    handle,
    close: () => {
      engine.FORM_OnBeforeClosePage(handle, form);
      engine.FPDF_ClosePage(handle);
    },
  };
}

/**
 * Loads a page, tells the form environment, runs `work` and closes it. A page that will
 * not load answers null.
 */
export function withFormPage<T>(
  session: FormSession,
  index: number,
  work: (page: LoadedPage) => T,
): T | null {
  const loaded = loadFormPage(session, index);
  if (!loaded) return null;
  try {
    return work({ index, handle: loaded.handle, box: readLoadedPageBox(session.engine, loaded.handle) });
  } finally {
    loaded.close();
  }
}

/** `withFormPage` for work that pauses: the page stays loaded until the work settles. */
export async function withFormPageSliced<T>(
  session: FormSession,
  index: number,
  work: (page: LoadedPage) => Promise<T>,
): Promise<T | null> {
  const loaded = loadFormPage(session, index);
  if (!loaded) return null;
  try {
    return await work({
      index,
      handle: loaded.handle,
      box: readLoadedPageBox(session.engine, loaded.handle),
    });
  } finally {
    loaded.close();
  }
}

/** Calls `visit` with each Widget annotation of the page, in order, closing each after. */
export function forEachWidget(session: FormSession, page: LoadedPage, visit: (annot: number) => void): void {
  const count = session.engine.FPDFPage_GetAnnotCount(page.handle);
  for (let index = 0; index < count; index += 1) visitIfWidget(session, page, index, visit);
}

function visitIfWidget(
  session: FormSession,
  page: LoadedPage,
  index: number,
  visit: (annot: number) => void,
): void {
  const { engine } = session;
  const annot = engine.FPDFPage_GetAnnot(page.handle, index);
  if (!annot) return;
  try {
    if (engine.FPDFAnnot_GetSubtype(annot) === ANNOT_WIDGET) visit(annot);
  } finally {
    engine.FPDFPage_CloseAnnot(annot);
  }
}

/**
 * `forEachWidget` with `pause` awaited before each annotation: drawing one widget of a file
 * whose buttons hold whole pictures (an animation's frames) can take a good part of a second.
 */
export async function forEachWidgetSliced(
  session: FormSession,
  page: LoadedPage,
  pause: () => Promise<void>,
  visit: (annot: number) => void,
): Promise<void> {
  const count = session.engine.FPDFPage_GetAnnotCount(page.handle);
  for (let index = 0; index < count; index += 1) {
    await pause();
    visitIfWidget(session, page, index, visit);
  }
}

export function fieldName(session: FormSession, annot: number): string {
  return session.text.read((buffer, length) =>
    session.engine.FPDFAnnot_GetFormFieldName(session.form, annot, buffer, length),
  );
}

export function fieldValue(session: FormSession, annot: number): string {
  return session.text.read((buffer, length) =>
    session.engine.FPDFAnnot_GetFormFieldValue(session.form, annot, buffer, length),
  );
}

export function optionLabels(session: FormSession, annot: number): string[] {
  const { engine, form, text } = session;
  const count = engine.FPDFAnnot_GetOptionCount(form, annot);
  const labels: string[] = [];
  for (let index = 0; index < count; index += 1) {
    labels.push(
      text.read((buffer, length) => engine.FPDFAnnot_GetOptionLabel(form, annot, index, buffer, length)),
    );
  }
  return labels;
}

export function selectedOptions(session: FormSession, annot: number, labels: readonly string[]): string[] {
  return labels.filter((_, index) => session.engine.FPDFAnnot_IsOptionSelected(session.form, annot, index));
}
