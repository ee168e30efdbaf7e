import { runPdfiumTask, savePdfiumDocument } from '../../engines/pdfium';
import { closePdfiumDocument, openPdfiumDocument } from '../../engines/pdfium/pdfiumDocuments';
import { pageCount, withPage } from '../../engines/pdfium/pageOperations';
import { readBlobBytes } from '../../lib/readBlob';
import type { CustomOutput } from '../run/runOutcome';
import type { RunInput } from '../run/runInput';

/** The document's bytes without any annotation; pages and their content stay. */
export async function withoutAnnotations(bytes: Uint8Array): Promise<Uint8Array> {
  return runPdfiumTask((engine) => {
    const document = openPdfiumDocument(engine, bytes);
    try {
      const pages = pageCount(document);
      for (let index = 0; index < pages; index += 1) {
        withPage(document, index, (page) => {
          for (let annotation = engine.FPDFPage_GetAnnotCount(page) - 1; annotation >= 0; annotation -= 1) {
            if (!engine.FPDFPage_RemoveAnnot(page, annotation)) {
              console.warn(
                `[removeAnnotations] Could not remove annotation ${annotation} on page ${index + 1}`,
              );
            }
          }
        });
      }
      return savePdfiumDocument(document);
    } finally {
      closePdfiumDocument(document);
    }
  });
}

function reasonOf(error: unknown): string {
  const message = error instanceof Error ? error.message : typeof error === 'string' ? error : '';
  return message === '' ? 'Unknown error' : message;
}

export async function removeAnnotationsProcessor(
  inputs: readonly RunInput[],
): Promise<{ files: CustomOutput[]; consumedAllInputs: boolean }> {
  const files: CustomOutput[] = [];
  for (const input of inputs) {
    try {
      const bytes = new Uint8Array(await readBlobBytes(input.file));
      const cleaned = await withoutAnnotations(bytes);
      files.push({
        file: new File([cleaned as Uint8Array<ArrayBuffer>], input.file.name, { type: 'application/pdf' }),
        sourceFileId: input.fileId,
      });
    } catch (error) {
      throw new Error(`Failed to process ${input.file.name}: ${reasonOf(error)}`, { cause: error });
    }
  }
  return { files, consumedAllInputs: false };
}
