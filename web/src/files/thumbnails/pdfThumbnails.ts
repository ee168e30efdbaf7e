// Thumbnails and page facts of files as they are added to the workbench. Every
// function here degrades to an empty thumbnail instead of failing.
import {
  fileHasEncryptMarker,
  isPasswordError,
  LARGE_PDF_PARSE_LIMIT,
  readFileBytes,
  type FirstPage,
  type FirstPageOptions,
} from '../../engines';
import { readBlobBytes } from '../../lib/readBlob';
import { firstPageReaderSeam } from '../model/firstPageReader';
import { blobToDataUrl } from './encodeImage';
import { generateImageThumbnail, IMAGE_THUMBNAIL_SIDE } from './imageThumbnail';
import { encodeRendered, renderFirstPage } from './pdfPageRender';
import { calculateScaleFromFileSize } from './renderScale';
import { emptyThumbnail, type ThumbnailPair, type ThumbnailWithMetadata } from './thumbnailTypes';

export const LARGE_PDF_HEAD_BYTES = 2_097_152;

const isPdf = (file: File) => file.type.startsWith('application/pdf');
const isLarge = (file: File) => file.size >= LARGE_PDF_PARSE_LIMIT;

function headOf(file: File): Blob {
  // A slice is a new blob the browser registers (about 1.5 ms each in Chromium): a file
  // within the limit is read as it stands.
  return file.size <= LARGE_PDF_HEAD_BYTES ? file : file.slice(0, LARGE_PDF_HEAD_BYTES);
}

/**
 * Page 1's pictures and the page facts of `source`: by the reader the application set
 * (the viewer's engine, handed the blob itself, never a copy of its bytes), else by the
 * page's own engine.
 */
async function readFirstPage(source: Blob, options: FirstPageOptions): Promise<FirstPage> {
  const reader = firstPageReaderSeam.get();
  if (reader) return reader(source, options);
  const bytes = source instanceof File ? await readFileBytes(source) : await readBlobBytes(source);
  return renderFirstPage(bytes, options);
}

function warnFailed(file: File, error: unknown): void {
  console.warn(`Thumbnail generation failed for ${file.name}:`, error);
}

async function pdfThumbnail(file: File): Promise<string> {
  const scale = calculateScaleFromFileSize(file.size);
  const render = async (source: Blob) =>
    encodeRendered(
      (await readFirstPage(source, { scale, rotationFlags: [true], allPages: false })).renders[0]!,
    );
  try {
    return await render(headOf(file));
  } catch (error) {
    if (isPasswordError(error)) return '';
  }
  try {
    return await render(file);
  } catch (error) {
    if (!isPasswordError(error)) warnFailed(file, error);
    return '';
  }
}

/** A data URL for any file, or "" (files of 100 MiB or more, unknown types, encrypted PDFs). */
export async function generateThumbnailForFile(file: File): Promise<string> {
  if (isLarge(file)) return '';
  if (file.type.startsWith('image/')) {
    try {
      return await generateImageThumbnail(file, IMAGE_THUMBNAIL_SIDE);
    } catch {
      return blobToDataUrl(file);
    }
  }
  if (isPdf(file)) return pdfThumbnail(file);
  return '';
}

/** What to parse: the first 2 MiB of a large PDF (after the encryption check), else the whole file. */
async function pdfSource(file: File): Promise<{ source: Blob; large: boolean } | 'encrypted'> {
  if (!isLarge(file)) return { source: file, large: false };
  if (await fileHasEncryptMarker(file)) return 'encrypted';
  return { source: headOf(file), large: true };
}

function failureOf(file: File, large: boolean, error: unknown): ThumbnailWithMetadata {
  if (!large && isPasswordError(error)) return emptyThumbnail(1, true);
  if (large) return emptyThumbnail(0);
  warnFailed(file, error);
  return emptyThumbnail(1);
}

/** Page 1's thumbnail (rotated unless asked otherwise) with page count, rotations and sizes. */
export async function generateThumbnailWithMetadata(
  file: File,
  applyRotation = true,
): Promise<ThumbnailWithMetadata> {
  if (!isPdf(file)) return { ...emptyThumbnail(0), thumbnail: await generateThumbnailForFile(file) };
  let large = isLarge(file);
  try {
    const source = await pdfSource(file);
    if (source === 'encrypted') return emptyThumbnail(1, true);
    large = source.large;
    const scale = calculateScaleFromFileSize(file.size);
    const { renders, facts } = await readFirstPage(source.source, {
      scale,
      rotationFlags: [applyRotation],
      allPages: !large,
    });
    return {
      thumbnail: await encodeRendered(renders[0]!),
      pageCount: facts.pageCount,
      pageRotations: facts.rotations,
      pageDimensions: facts.sizes,
      isEncrypted: false,
    };
  } catch (error) {
    return failureOf(file, large, error);
  }
}

/** Page 1 rendered unrotated and rotated, with the page facts (all pages below 100 MiB). */
export async function generateThumbnailPairWithMetadata(file: File): Promise<ThumbnailPair> {
  const both = (record: ThumbnailWithMetadata): ThumbnailPair => ({
    unrotated: record,
    rotated: { ...record },
  });
  if (!isPdf(file)) return both(await generateThumbnailWithMetadata(file));
  try {
    const source = await pdfSource(file);
    if (source === 'encrypted') return both(emptyThumbnail(1, true));
    const scale = calculateScaleFromFileSize(file.size);
    const { renders, facts } = await readFirstPage(source.source, {
      scale,
      rotationFlags: [false, true],
      allPages: !source.large,
    });
    const [unrotated, rotated] = await Promise.all(renders.map((render) => encodeRendered(render)));
    const record = (thumbnail: string): ThumbnailWithMetadata => ({
      thumbnail,
      pageCount: facts.pageCount,
      pageRotations: [...facts.rotations],
      pageDimensions: facts.sizes.map((size) => ({ ...size })),
      isEncrypted: false,
    });
    return { unrotated: record(unrotated!), rotated: record(rotated!) };
  } catch (error) {
    if (!isLarge(file) && isPasswordError(error)) return both(emptyThumbnail(1, true));
    warnFailed(file, error);
    return both(emptyThumbnail(0));
  }
}
