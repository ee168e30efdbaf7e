import type { PageSummary } from '../model/snapshot';

/** Pages with no text to edit under an image that covers more than half of them: scans not yet read by OCR. */
export function scannedPageIndexes(pages: readonly PageSummary[]): number[] {
  return pages
    .filter(
      (page) =>
        page.runs.length === 0 &&
        page.images.some(
          (image) => image.bounds.width * image.bounds.height > 0.5 * page.width * page.height,
        ),
    )
    .map((page) => page.pageIndex);
}
