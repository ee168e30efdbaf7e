import type { ToolRecord } from '../framework/defineTool';
import { pdfTextEditorTool } from '../pdfTextEditor';
import { multiToolTool } from '../multiTool';
import { mergeTool } from '../merge';
import { certSignTool } from '../certSign';
import { timestampPdfTool } from '../timestampPdf';
import { signTool } from '../sign';
import { addTextTool } from '../addText';
import { addImageTool } from '../addImage';
import { annotateTool } from '../annotate';
import { addPasswordTool } from '../addPassword';
import { watermarkTool } from '../watermark';
import { addStampTool } from '../addStamp';
import { sanitizeTool } from '../sanitize';
import { flattenTool } from '../flatten';
import { unlockPDFFormsTool } from '../unlockPDFForms';
import { formFillTool } from '../formFill';
import { autoFormDetectionTool } from '../autoFormDetection';
import { changePermissionsTool } from '../changePermissions';
import { getPdfInfoTool } from '../getPdfInfo';
import { validateSignatureTool } from '../validateSignature';
import { readTool } from '../read';
import { changeMetadataTool } from '../changeMetadata';
import { editTableOfContentsTool } from '../editTableOfContents';
import { cropTool } from '../crop';
import { rotateTool } from '../rotate';
import { autoRotateTool } from '../autoRotate';
import { splitTool } from '../split';
import { reorganizePagesTool } from '../reorganizePages';
import { scalePagesTool } from '../scalePages';
import { addPageNumbersTool } from '../addPageNumbers';
import { pageLayoutTool } from '../pageLayout';
import { bookletImpositionTool } from '../bookletImposition';
import { pdfToSinglePageTool } from '../pdfToSinglePage';
import { addAttachmentsTool } from '../addAttachments';
import { createPortfolioTool } from '../createPortfolio';
import { extractPagesTool } from '../extractPages';
import { extractImagesTool } from '../extractImages';
import { removePagesTool } from '../removePages';
import { removeBlanksTool } from '../removeBlanks';
import { removeAnnotationsTool } from '../removeAnnotations';
import { removeImageTool } from '../removeImage';
import { removePasswordTool } from '../removePassword';
import { removeCertSignTool } from '../removeCertSign';
import { automateTool } from '../automate';
import { autoRenameTool } from '../autoRename';
import { adjustContrastTool } from '../adjustContrast';
import { repairTool } from '../repair';
import { scannerImageSplitTool } from '../scannerImageSplit';
import { overlayPdfsTool } from '../overlayPdfs';
import { replaceColorTool } from '../replaceColor';
import { showJSTool } from '../showJS';
import { devApiTool } from '../devApi';
import { compareTool } from '../compare';
import { classifyTool } from '../classify';
import { compressTool } from '../compress';
import { convertTool } from '../convert';
import { ocrTool } from '../ocr';
import { redactTool } from '../redact';

/** Every tool's record, in registry order: the registry is made from these alone. */
export const TOOL_RECORDS: readonly ToolRecord[] = [
  pdfTextEditorTool,
  multiToolTool,
  mergeTool,
  certSignTool,
  timestampPdfTool,
  signTool,
  addTextTool,
  addImageTool,
  annotateTool,
  addPasswordTool,
  watermarkTool,
  addStampTool,
  sanitizeTool,
  flattenTool,
  unlockPDFFormsTool,
  formFillTool,
  autoFormDetectionTool,
  changePermissionsTool,
  getPdfInfoTool,
  validateSignatureTool,
  readTool,
  changeMetadataTool,
  editTableOfContentsTool,
  cropTool,
  rotateTool,
  autoRotateTool,
  splitTool,
  reorganizePagesTool,
  scalePagesTool,
  addPageNumbersTool,
  pageLayoutTool,
  bookletImpositionTool,
  pdfToSinglePageTool,
  addAttachmentsTool,
  createPortfolioTool,
  extractPagesTool,
  extractImagesTool,
  removePagesTool,
  removeBlanksTool,
  removeAnnotationsTool,
  removeImageTool,
  removePasswordTool,
  removeCertSignTool,
  automateTool,
  autoRenameTool,
  adjustContrastTool,
  repairTool,
  scannerImageSplitTool,
  overlayPdfsTool,
  replaceColorTool,
  showJSTool,
  devApiTool,
  compareTool,
  classifyTool,
  compressTool,
  convertTool,
  ocrTool,
  redactTool,
];
