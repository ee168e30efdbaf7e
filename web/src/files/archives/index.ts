export {
  MAX_UNPACKED_BYTES,
  ZIP_WARNING_THRESHOLD,
  ZipArchiveService,
  zipArchiveService,
  type ExtractionProgress,
  type ExtractionResult,
  type ExtractPreferences,
  type ZipStub,
} from './ZipArchiveService';
export {
  extractAndStoreFilesWithHistory,
  HTML_ARCHIVE_ERROR,
  type ExtractAndStoreDeps,
  type StoredFileStub,
  type VersionFields,
} from './extractAndStore';
export { ResultDownloads, type DownloadInfo } from './downloadInfo';
export {
  fallbackReplyName,
  filenameFromHeaders,
  filesFromReply,
  headerValue,
  type ReplyFileOptions,
} from './replyFiles';
export { getMimeTypeFromExtension } from '../../lib/mimeTypes';
export { sanitizeFilename } from './sanitizeFilename';
export { uniqueEntryNames } from './uniqueEntryNames';
export { loadJSZip } from './jszipLoader';
