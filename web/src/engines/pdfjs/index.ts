export {
  DEFAULT_MAX_DOCUMENTS,
  PdfDocumentManager,
  pdfDocumentManager,
  PdfOpenTimeout,
  type CreateDocumentOptions,
  type PdfSource,
} from './PdfDocumentManager';
export { loadPdfjs, pdfjsResourceUrls, type PdfjsLibrary } from './pdfjsLibrary';
