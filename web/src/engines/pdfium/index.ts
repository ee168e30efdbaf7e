export {
  adoptCompiledPdfiumModule,
  compiledPdfiumModuleSoFar,
  getCompiledPdfiumModule,
  PDFIUM_WASM_URL,
} from './pdfiumWasm';
export { getPdfiumEngine, onPdfiumReset, runPdfiumTask, type PdfiumEngine } from './pdfiumEngine';
export {
  closePdfiumDocument,
  openPdfiumDocument,
  releaseSharedPdfiumDocument,
  savePdfiumDocument,
  withPdfiumBlob,
  withPdfiumDocument,
  type PdfiumDocument,
} from './pdfiumDocuments';
export {
  isPasswordError,
  PdfiumOpenError,
  pdfiumOpenErrorMessage,
  PDFIUM_ERROR_PASSWORD,
} from './PdfiumOpenError';
export {
  createEmptyDocument,
  createPage,
  importPage,
  importPagesByIndex,
  movePages,
  pageCount,
  readLoadedPageBox,
  readPageBox,
  readPageInfo,
  setPageRotation,
  withPage,
  type PdfiumPageInfo,
} from './pageOperations';
export { choosePageBox, normaliseBox, rotationToQuarterTurns, type PageBox } from './pageGeometry';
export { renderGeometry, renderPdfiumPage, type RenderedPage, type RenderOptions } from './renderPage';
export {
  pageFacts,
  readFirstPage,
  readFirstPageNow,
  readFirstPageOfBlob,
  thumbnailScale,
  THUMBNAIL_MAX_SIDE,
  type FirstPage,
  type FirstPageOptions,
  type PageFacts,
  type ReadPiece,
} from './firstPage';
