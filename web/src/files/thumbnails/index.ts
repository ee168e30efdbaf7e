export { containsEncryptMarker } from '../../engines';
export { generateImageThumbnail, IMAGE_THUMBNAIL_SIDE, thumbnailSize } from './imageThumbnail';
export { parseImageHeader, readImageSize, type ImageSize } from './imageHeader';
export { calculateScaleFromFileSize } from './renderScale';
export {
  generateThumbnailForFile,
  generateThumbnailPairWithMetadata,
  generateThumbnailWithMetadata,
  LARGE_PDF_HEAD_BYTES,
} from './pdfThumbnails';
export {
  generateProcessedFileMetadata,
  processedFileFromPair,
  type ProcessedFileMetadata,
  type ProcessedPage,
} from './pageMetadata';
export {
  MAX_CACHED_DOCUMENTS,
  MAX_THUMBNAIL_CACHE_BYTES,
  PageThumbnailService,
  pageThumbnailService,
  type PageThumbnailResult,
  type ThumbnailProgress,
} from './PageThumbnailService';
export {
  destroyThumbnails,
  requestThumbnail,
  ThumbnailRequestQueue,
  thumbnailRequestQueue,
  type RequestQueueDeps,
} from './thumbnailRequestQueue';
export {
  emptyThumbnail,
  type PageSize,
  type ThumbnailPair,
  type ThumbnailWithMetadata,
} from './thumbnailTypes';
