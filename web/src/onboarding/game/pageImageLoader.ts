import {
  closePdfiumDocument,
  openPdfiumDocument,
  pageCount,
  readFileBytes,
  runPdfiumTask,
} from '../../engines';
import { pageThumbnailService } from '../../files/thumbnails';
import type { PageImageJob } from './pageImages';

export const RENDER_SCALE = 0.3;
export const RENDER_QUALITY = 0.8;

/** Page count of a file whose page facts are not known yet (just opened); 1 when unreadable. */
export async function countPages(file: File): Promise<number> {
  try {
    const bytes = await readFileBytes(file);
    return await runPdfiumTask((engine) => {
      const document = openPdfiumDocument(engine, bytes);
      try {
        return pageCount(document);
      } finally {
        closePdfiumDocument(document);
      }
    });
  } catch {
    return 1;
  }
}

type Render = (
  fileId: string,
  file: File,
  pageNumbers: number[],
  onImage: (pageNumber: number, image: string) => void,
) => Promise<void>;

/** Renders pages as small JPEGs through the thumbnail service, three at a time. */
const renderWithEngine: Render = async (fileId, file, pageNumbers, onImage) => {
  const bytes = await readFileBytes(file);
  const delivered = new Set<number>();
  const deliver = (results: ReadonlyArray<{ pageNumber: number; thumbnail: string; success: boolean }>) => {
    for (const result of results) {
      if (!result.success || delivered.has(result.pageNumber)) continue;
      delivered.add(result.pageNumber);
      onImage(result.pageNumber, result.thumbnail);
    }
  };
  deliver(
    await pageThumbnailService.generateThumbnails(
      `easter-egg:${fileId}`,
      bytes,
      pageNumbers,
      { scale: RENDER_SCALE, quality: RENDER_QUALITY },
      (progress) => deliver(progress.thumbnails),
    ),
  );
};

/**
 * Hands over each chosen page's image as it becomes ready: existing thumbnails at once, the
 * rest rendered file by file. Pages that cannot be rendered are skipped; once `isCurrent`
 * turns false (a newer game started), nothing more is handed over.
 */
export async function loadPageImages(
  jobs: readonly PageImageJob[],
  fileOf: (fileId: string) => File | undefined,
  onImage: (image: string) => void,
  isCurrent: () => boolean,
  render: Render = renderWithEngine,
): Promise<void> {
  const toRender = new Map<string, number[]>();
  for (const job of jobs) {
    if (job.thumbnail !== undefined) onImage(job.thumbnail);
    else toRender.set(job.fileId, [...(toRender.get(job.fileId) ?? []), job.pageNumber]);
  }
  for (const [fileId, pageNumbers] of toRender) {
    if (!isCurrent()) return;
    const file = fileOf(fileId);
    if (!file) continue;
    try {
      await render(fileId, file, pageNumbers, (_, image) => {
        if (isCurrent()) onImage(image);
      });
    } catch (error) {
      console.warn('[Game] pages of a file could not be rendered:', error);
    }
  }
}
