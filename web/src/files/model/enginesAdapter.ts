/**
 * The one door from the file model to the PDF engines, archives and thumbnails.
 * Entries whose service has not been wired in yet have a plain fallback that
 * keeps files flowing without metadata.
 */
import { freeFileBytes, isPdfPasswordProtected } from '../../engines';
import { readContentDispositionFilename } from '../../server/contentDisposition';
import { generateProcessedFileMetadata } from '../thumbnails/pageMetadata';
import type { ProcessedFile } from './types';

/** Whether a PDF asks for a password before it can be opened (the engines' early check). */
export const detectPdfEncryption: (file: File) => Promise<boolean> = (file) => isPdfPasswordProtected(file);

/** Page metadata (and page 1's thumbnail) of a PDF; null when it cannot be computed. */
export const computePageMetadata: (file: File) => Promise<ProcessedFile | null> = async (file) =>
  (await generateProcessedFileMetadata(file)) ?? null;

/** The thumbnail of an image or other non-PDF file; undefined when there is none. */
export const generateFileThumbnail: (file: File) => Promise<string | undefined> = () =>
  Promise.resolve(undefined);

export interface ArchiveOptions {
  autoUnzip: boolean;
  autoUnzipFileLimit: number;
  skipAutoUnzip: boolean;
  /** Asks before extracting an archive of many entries. */
  confirmLargeArchive: (name: string, count: number) => Promise<boolean>;
}

/** The files an added file stands for: an archive's entries, or the file itself. */
export const expandArchive: (file: File, options: ArchiveOptions) => Promise<File[]> = (file) =>
  Promise.resolve([file]);

/** Lets go of the engines' cached bytes of a file. */
export const releaseFileResources: (file: File) => void = (file) => freeFileBytes(file);

/** The file name a server reply carries, else the given fallback. */
export function replyFileName(contentDisposition: string | null | undefined, fallback: string): string {
  return readContentDispositionFilename(contentDisposition) ?? fallback;
}

const MIME_BY_EXTENSION: Record<string, string> = {
  png: 'image/png',
  jpg: 'image/jpeg',
  jpeg: 'image/jpeg',
  gif: 'image/gif',
  webp: 'image/webp',
  bmp: 'image/bmp',
  svg: 'image/svg+xml',
  tiff: 'image/tiff',
  tif: 'image/tiff',
  pdf: 'application/pdf',
  txt: 'text/plain',
  html: 'text/html',
  css: 'text/css',
  js: 'application/javascript',
  json: 'application/json',
  xml: 'application/xml',
  doc: 'application/msword',
  docx: 'application/vnd.openxmlformats-officedocument.wordprocessingml.document',
  xls: 'application/vnd.ms-excel',
  xlsx: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
  zip: 'application/zip',
  rar: 'application/x-rar-compressed',
};

/** The MIME type of a file name's extension (any case); "application/octet-stream" when unknown. */
export function getMimeTypeFromExtension(name: string): string {
  const dot = name.lastIndexOf('.');
  const extension = dot >= 0 ? name.slice(dot + 1).toLowerCase() : '';
  return MIME_BY_EXTENSION[extension] ?? 'application/octet-stream';
}
