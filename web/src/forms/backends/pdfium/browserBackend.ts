// The in-browser back end: PDFium reads and fills, pdf-lib's objects add a few dictionary entries.
import { getPdfiumEngine, runPdfiumTask } from '../../../engines/pdfium';
import { readBlobBytes } from '../../../lib/readBlob';
import type { FormFieldRecord, FormValues } from '../../types';
import { hasAcroForm } from './acroFormCheck';
import { detailObjects, readWidgets, toFieldRecords } from './extractFields';
import { fillDocument, type FillResult } from './fillForm';
import { FIELD_KIND, withFormSessionSliced } from './formSession';
import { addDetailsByNumber, addPdfLibDetails, loadWithPdfLib, wantsDetails } from './pdfLibDetails';
import { renderWidgetAppearances, type WidgetAppearance } from './widgetAppearances';

async function bytesOf(file: Blob): Promise<Uint8Array> {
  return new Uint8Array(await readBlobBytes(file));
}

/** The form's fields; an empty list when the document has no form or cannot be read. */
export async function extractFormFields(
  bytes: Uint8Array,
  pageIndices?: readonly number[],
): Promise<FormFieldRecord[]> {
  if (!(await hasAcroForm(bytes))) return [];
  const { records, widgetObjects, signatures } = await runPdfiumTask((engine) =>
    withFormSessionSliced(engine, bytes, async (session) => {
      const widgets = await readWidgets(session, pageIndices);
      const found = toFieldRecords(widgets);
      const wanted = found.some((record) => record.type === 'signature');
      return {
        records: found,
        widgetObjects: detailObjects(widgets),
        signatures: wanted ? await renderWidgetAppearances(session, new Set([FIELD_KIND.signature])) : [],
      };
    }),
  );
  await addSignatureAppearances(records, signatures);
  if (!wantsDetails(records)) return records;
  // The objects holding the details, read by number, spare a parse of the whole file.
  const byNumber = widgetObjects && (await addDetailsByNumber(bytes, records, widgetObjects));
  if (byNumber) return byNumber;
  try {
    return await addPdfLibDetails(await loadWithPdfLib(bytes), records);
  } catch (error) {
    console.warn('[FormFill] Could not read option texts and button details', error);
    return records;
  }
}

/** PNG data URLs of widget pictures; a picture that cannot be encoded is left out. */
export async function encodeAppearances(
  appearances: readonly WidgetAppearance[],
): Promise<Array<WidgetAppearance & { dataUrl: string }>> {
  const { encodePixels } = await import('../../../files/thumbnails/encodeImage');
  const encoded = await Promise.all(
    appearances.map((appearance) =>
      encodePixels(appearance.pixels, appearance.width, appearance.height, 'image/png').then(
        (dataUrl) => ({ ...appearance, dataUrl }),
        (error: unknown) => {
          console.warn('[FormFill] Could not encode a widget appearance', error);
          return null;
        },
      ),
    ),
  );
  return encoded.filter((entry) => entry !== null);
}

/** A signature field shows the picture of its first widget that draws one. */
async function addSignatureAppearances(
  records: FormFieldRecord[],
  appearances: readonly WidgetAppearance[],
): Promise<void> {
  if (appearances.length === 0) return;
  const byName = new Map<string, string>();
  for (const { name, dataUrl } of await encodeAppearances(appearances))
    if (!byName.has(name)) byName.set(name, dataUrl);
  records.forEach((record, index) => {
    const dataUrl = record.type === 'signature' ? byName.get(record.name) : undefined;
    if (dataUrl) records[index] = { ...record, appearanceDataUrl: dataUrl };
  });
}

/** The pictures of the file's push buttons, read once per file by the viewer. */
export async function readButtonAppearances(
  file: Blob,
): Promise<Array<WidgetAppearance & { dataUrl: string }>> {
  const bytes = await bytesOf(file);
  if (!(await hasAcroForm(bytes))) return [];
  const appearances = await runPdfiumTask((engine) =>
    withFormSessionSliced(engine, bytes, (session) =>
      renderWidgetAppearances(session, new Set([FIELD_KIND.pushButton])),
    ),
  );
  return encodeAppearances(appearances);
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
