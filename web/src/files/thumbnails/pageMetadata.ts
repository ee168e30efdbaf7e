// The per-page record the file model keeps for a PDF (its "processed file").
import { generateThumbnailPairWithMetadata } from './pdfThumbnails';
import type { ThumbnailPair } from './thumbnailTypes';

export interface ProcessedPage {
  pageNumber: number;
  rotation: number;
  splitBefore: boolean;
  width?: number;
  height?: number;
  thumbnail?: string;
}

export interface ProcessedFileMetadata {
  totalPages: number;
  pages: ProcessedPage[];
  thumbnailUrl: string;
  lastProcessed: number;
  isEncrypted?: boolean;
}

/** The record for a thumbnail pair; undefined when the pair holds nothing at all. */
export function processedFileFromPair(
  pair: ThumbnailPair,
  now = Date.now(),
): ProcessedFileMetadata | undefined {
  const { unrotated, rotated } = pair;
  const isEncrypted = unrotated.isEncrypted || rotated.isEncrypted;
  if (!unrotated.thumbnail && unrotated.pageCount === 0 && !isEncrypted) return undefined;
  const pages = Array.from({ length: unrotated.pageCount }, (_, index): ProcessedPage => {
    const size = unrotated.pageDimensions[index];
    return {
      pageNumber: index + 1,
      rotation: unrotated.pageRotations[index] ?? 0,
      splitBefore: false,
      ...(size ? { width: size.width, height: size.height } : {}),
      ...(index === 0 ? { thumbnail: unrotated.thumbnail } : {}),
    };
  });
  return {
    totalPages: unrotated.pageCount,
    pages,
    thumbnailUrl: rotated.thumbnail,
    lastProcessed: now,
    ...(isEncrypted ? { isEncrypted: true } : {}),
  };
}

/** Page metadata of a PDF file; undefined for other files or when nothing could be read. */
export async function generateProcessedFileMetadata(file: File): Promise<ProcessedFileMetadata | undefined> {
  if (!file.type.startsWith('application/pdf')) return undefined;
  return processedFileFromPair(await generateThumbnailPairWithMetadata(file));
}
