export { ByteCache, contentKeyOf, freeFileBytes, readFileBytes } from './byteCache';
export {
  bytesHaveEncryptMarker,
  containsEncryptMarker,
  ENCRYPT_MARKER_WINDOW,
  fileHasEncryptMarker,
} from '../lib/encryptMarker';
export { isPdfPasswordProtected, LARGE_PDF_PARSE_LIMIT, PASSWORD_CHECK_TIMEOUT_MS } from './passwordCheck';
export * from './pdfium';
export * from './pdfjs';
