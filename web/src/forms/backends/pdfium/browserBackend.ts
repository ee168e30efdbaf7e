// The in-browser back end: PDFium reads and fills, pdf-lib adds a few dictionary entries.
import { getPdfiumEngine, runPdfiumTask } from '../../../engines/pdfium';
import type { FormFieldRecord, FormValues } from '../../types';
import { hasAcroForm } from './acroFormCheck';
import { readWidgets, toFieldRecords } from './extractFields';
import { fillDocument, type FillResult } from './fillForm';
import { withFormSession } from './formSession';
import { addPdfLibDetails, loadWithPdfLib } from './pdfLibDetails';

async function bytesOf(file: Blob): Promise<Uint8Array> {
  return new Uint8Array(await file.arrayBuffer());
}

/** The form's fields; an empty list when the document has no form or cannot be read. */
export async function extractFormFields(
  bytes: Uint8Array,
  pageIndices?: readonly number[],
): Promise<FormFieldRecord[]> {
  if (!(await hasAcroForm(bytes))) return [];
  const records = await runPdfiumTask((engine) =>
    withFormSession(engine, bytes, (session) => toFieldRecords(readWidgets(session, pageIndices))),
  );
  if (!records.some((record) => ['combobox', 'listbox', 'button'].includes(record.type))) return records;
  try {
    return addPdfLibDetails(await loadWithPdfLib(bytes), records);
  } catch (error) {
    console.warn('[FormFill] Could not read option texts and button details', error);
    return records;
  }
}

export async function extractFieldsFromBlob(file: Blob): Promise<FormFieldRecord[]> {
  try {
    return await extractFormFields(await bytesOf(file));
  } catch (error) {
    console.warn('[PdfiumFormProvider] Field extraction failed', error);
    return [];
  }
}

/** Fills outside the engine's task chain: the work is synchronous once the engine is up. */
export async function fillFormBytes(
  bytes: Uint8Array,
  values: FormValues,
  flatten: boolean,
): Promise<FillResult> {
  const engine = await getPdfiumEngine();
  return fillDocument(engine, bytes, values, flatten);
}

export async function fillFormBlob(
  file: Blob,
  values: FormValues,
  flatten: boolean,
): Promise<{ blob: Blob; unwritten: string[] }> {
  const result = await fillFormBytes(await bytesOf(file), values, flatten);
  return {
    blob: new Blob([result.bytes.slice().buffer], { type: 'application/pdf' }),
    unwritten: result.unwritten,
  };
}
