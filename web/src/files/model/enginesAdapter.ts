/** The one door from the file model to the PDF engines, archives and thumbnails. */
import { freeFileBytes, isPdfPasswordProtected } from '../../engines';
import { readBlobBytes } from '../../lib/readBlob';
import { readContentDispositionFilename } from '../../lib/contentDisposition';
import { zipArchiveService } from '../archives/ZipArchiveService';
import type { ProcessedFile } from './types';

/** Whether a PDF asks for a password before it can be opened (the engines' early check). */
export const detectPdfEncryption: (file: File) => Promise<boolean> = (file) => isPdfPasswordProtected(file);

/** Page metadata (and page 1's thumbnail) of a PDF; null when it cannot be computed. */
export const computePageMetadata: (file: File) => Promise<ProcessedFile | null> = async (file) => {
  // The page readers load with the first file, not with the first paint.
  const { generateProcessedFileMetadata } = await import('../thumbnails/pageMetadata');
  return (await generateProcessedFileMetadata(file)) ?? null;
};

/**
 * The thumbnail of an image or other non-PDF file; undefined when there is none, so
 * that views show the file's type icon instead.
 */
export const generateFileThumbnail: (file: File) => Promise<string | undefined> = async (file) => {
  const { generateThumbnailForFile } = await import('../thumbnails/pdfThumbnails');
  return (await generateThumbnailForFile(file)) || undefined;
};

export interface ArchiveOptions {
  autoUnzip: boolean;
  autoUnzipFileLimit: number;
  skipAutoUnzip: boolean;
  /** Asks before extracting an archive of many entries. */
  confirmLargeArchive: (name: string, count: number) => Promise<boolean>;
}

/**
 * Whether an added file is worth opening as an archive. Files of no known type are
 * declared "application/octet-stream" too; only those that start like a ZIP are read
 * whole, so an unknown file is neither parsed nor reported as a broken archive.
 */
async function looksLikeArchive(file: File): Promise<boolean> {
  if (!zipArchiveService.isZipFile(file)) return false;
  if (file.name.toLowerCase().endsWith('.zip') || file.type !== 'application/octet-stream') return true;
  const head = new Uint8Array(await readBlobBytes(file.slice(0, 2)));
  return head[0] === 0x50 && head[1] === 0x4b;
}

/** The files an added file stands for: an archive's entries, or the file itself. */
export const expandArchive: (file: File, options: ArchiveOptions) => Promise<File[]> = async (
  file,
  options,
) => {
  if (!(await looksLikeArchive(file))) return [file];
  return zipArchiveService.extractWithPreferences(file, {
    autoUnzip: options.autoUnzip,
    autoUnzipFileLimit: options.autoUnzipFileLimit,
    skipAutoUnzip: options.skipAutoUnzip,
    confirmLargeExtraction: (count, name) => options.confirmLargeArchive(name, count),
  });
};

/** Lets go of the engines' cached bytes of a file. */
export const releaseFileResources: (file: File) => void = (file) => freeFileBytes(file);

/** The file name a server reply carries, else the given fallback. */
export function replyFileName(contentDisposition: string | null | undefined, fallback: string): string {
  return readContentDispositionFilename(contentDisposition) ?? fallback;
}

export { getMimeTypeFromExtension } from '../../lib/mimeTypes';
