import { readFileBytes, withPdfiumDocument } from '../../engines';

/** Whether any of the files carries a digital signature; unreadable files count as unsigned. */
export async function anySigned(files: readonly File[]): Promise<boolean> {
  for (const file of files) {
    try {
      const bytes = await readFileBytes(file);
      const count = await withPdfiumDocument(bytes, undefined, (document, engine) =>
        engine.FPDF_GetSignatureCount(document.handle),
      );
      if (count > 0) return true;
    } catch (error) {
      console.warn('[convert] Could not check signatures of', file.name, error);
    }
  }
  return false;
}
