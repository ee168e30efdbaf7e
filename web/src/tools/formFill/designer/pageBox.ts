import { readPageBox, withPdfiumDocument } from '../../../engines/pdfium';

/** A page's size in points (its crop box), or null when it cannot be read. */
export async function pageSizeOf(
  file: Blob,
  pageIndex: number,
): Promise<{ width: number; height: number } | null> {
  try {
    const bytes = new Uint8Array(await file.arrayBuffer());
    const box = await withPdfiumDocument(bytes, undefined, (document) => readPageBox(document, pageIndex));
    return box ? { width: box.right - box.left, height: box.top - box.bottom } : null;
  } catch {
    return null;
  }
}
