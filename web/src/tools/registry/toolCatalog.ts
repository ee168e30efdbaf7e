/**
 * The 58 tools as the registry lists them, in registry order: the facts that
 * do not depend on a tool's own module (which the tool folders add).
 */

export type ToolCategoryId = 'recommendedTools' | 'standardTools' | 'advancedTools';
export type ToolGroup = 'regular' | 'super' | 'link';
export type ToolRunType = 'singleFile' | 'multiFile' | 'custom';
export type ToolAutomation = 'form' | 'no' | 'excluded';
export type ToolWorkbench = 'viewer' | 'pageEditor' | 'fileEditor';

export interface ToolCatalogRow {
  id: string;
  category: ToolCategoryId;
  subcategory: string;
  /** -1: any number of files; undefined: no limit given. */
  maxFiles?: number;
  endpoints: readonly string[];
  run: ToolRunType | null;
  automation: ToolAutomation;
  workbench?: ToolWorkbench;
  /** The tool is a place to go rather than a panel. */
  noPanel?: boolean;
  link?: string;
  hiddenFromPicker?: boolean;
  /** Its work runs in the page and sends nothing to the processing server. */
  runsInPage?: boolean;
}

const R: ToolCategoryId = 'recommendedTools';
const S: ToolCategoryId = 'standardTools';
const A: ToolCategoryId = 'advancedTools';

function row(
  id: string,
  category: ToolCategoryId,
  subcategory: string,
  maxFiles: number | undefined,
  endpoints: string,
  run: ToolRunType | null,
  automation: ToolAutomation,
  extra: Partial<ToolCatalogRow> = {},
): ToolCatalogRow {
  return { id, category, subcategory, maxFiles, endpoints: endpoints.split(', '), run, automation, ...extra };
}

export const TOOL_CATALOG: readonly ToolCatalogRow[] = [
  row('pdfTextEditor', R, 'general', 1, 'text-editor-pdf', null, 'excluded', { runsInPage: true }),
  row('multiTool', R, 'general', -1, 'multi-tool', null, 'excluded', {
    workbench: 'pageEditor',
    noPanel: true,
    runsInPage: true,
  }),
  row('merge', R, 'general', -1, 'merge-pdfs', 'multiFile', 'form'),
  row('certSign', S, 'signing', -1, 'cert-sign', 'singleFile', 'form'),
  row('timestampPdf', S, 'signing', -1, 'timestamp-pdf', 'singleFile', 'no'),
  row('sign', S, 'signing', undefined, 'sign', 'singleFile', 'excluded', { runsInPage: true }),
  row('addText', S, 'general', undefined, 'sign', 'singleFile', 'excluded', { runsInPage: true }),
  row('addImage', S, 'general', undefined, 'add-image', 'singleFile', 'excluded', { runsInPage: true }),
  row('annotate', S, 'general', undefined, 'view-pdf', 'singleFile', 'excluded', {
    workbench: 'viewer',
    runsInPage: true,
  }),
  row('addPassword', S, 'documentSecurity', -1, 'add-password', 'singleFile', 'form'),
  row('watermark', S, 'documentSecurity', -1, 'add-watermark', 'singleFile', 'form'),
  row('addStamp', S, 'documentSecurity', -1, 'add-stamp', 'singleFile', 'form'),
  row('sanitize', S, 'documentSecurity', -1, 'sanitize-pdf', 'singleFile', 'form'),
  row('flatten', S, 'documentSecurity', -1, 'flatten', 'singleFile', 'form'),
  row('unlockPDFForms', S, 'documentSecurity', -1, 'unlock-pdf-forms', 'singleFile', 'no'),
  row('formFill', S, 'general', undefined, 'form-fill', null, 'excluded', { workbench: 'viewer' }),
  row('autoFormDetection', S, 'automation', 1, 'form-detection', 'custom', 'form'),
  row('changePermissions', S, 'documentSecurity', -1, 'add-password', 'singleFile', 'form'),
  row('getPdfInfo', S, 'verification', 1, 'get-info-on-pdf', null, 'excluded'),
  row('validateSignature', S, 'verification', -1, 'validate-signature', null, 'excluded'),
  row('read', S, 'documentReview', undefined, 'view-pdf', null, 'excluded', {
    workbench: 'viewer',
    noPanel: true,
    runsInPage: true,
  }),
  row('changeMetadata', S, 'documentReview', -1, 'update-metadata', 'singleFile', 'form'),
  row('editTableOfContents', S, 'documentReview', 1, 'edit-table-of-contents', 'singleFile', 'excluded'),
  row('crop', S, 'pageFormatting', -1, 'crop', 'singleFile', 'form'),
  row('rotate', S, 'pageFormatting', -1, 'rotate-pdf', 'singleFile', 'form'),
  row('autoRotate', S, 'pageFormatting', -1, 'auto-rotate-pdf', 'custom', 'form'),
  row(
    'split',
    S,
    'pageFormatting',
    undefined,
    'split-pages, split-pdf-by-sections, split-by-size-or-count, split-pdf-by-chapters, auto-split-pdf, split-for-poster-print',
    'singleFile',
    'form',
  ),
  row('reorganizePages', S, 'pageFormatting', undefined, 'rearrange-pages', 'singleFile', 'form'),
  row('scalePages', S, 'pageFormatting', -1, 'scale-pages', 'singleFile', 'form'),
  row('addPageNumbers', S, 'pageFormatting', -1, 'add-page-numbers', 'singleFile', 'form'),
  row('pageLayout', S, 'pageFormatting', -1, 'multi-page-layout', 'singleFile', 'form'),
  row('bookletImposition', S, 'pageFormatting', undefined, 'booklet-imposition', 'singleFile', 'form'),
  row('pdfToSinglePage', S, 'pageFormatting', -1, 'pdf-to-single-page', 'singleFile', 'no'),
  row(
    'addAttachments',
    S,
    'pageFormatting',
    1,
    'add-attachments, batch-process-attachments, list-attachments, extract-single-attachment',
    'singleFile',
    'form',
  ),
  row('createPortfolio', S, 'pageFormatting', -1, 'create-portfolio', 'multiFile', 'form'),
  row('extractPages', S, 'extraction', undefined, 'rearrange-pages', 'custom', 'form'),
  row('extractImages', S, 'extraction', -1, 'extract-images', 'singleFile', 'form'),
  row('removePages', S, 'removal', 1, 'remove-pages', 'singleFile', 'form'),
  row('removeBlanks', S, 'removal', 1, 'remove-blanks', 'singleFile', 'form'),
  row('removeAnnotations', S, 'removal', -1, 'remove-annotations', 'custom', 'no', { runsInPage: true }),
  row('removeImage', S, 'removal', -1, 'remove-image-pdf', 'singleFile', 'no'),
  row('removePassword', S, 'removal', -1, 'remove-password', 'singleFile', 'form'),
  row('removeCertSign', S, 'removal', -1, 'remove-cert-sign', 'singleFile', 'no'),
  row('automate', A, 'automation', -1, 'automate', null, 'no'),
  row('autoRename', A, 'automation', -1, 'auto-rename', 'singleFile', 'no'),
  row('adjustContrast', A, 'advancedFormatting', -1, 'adjust-contrast', 'custom', 'form', {
    runsInPage: true,
  }),
  row('repair', A, 'advancedFormatting', -1, 'repair', 'singleFile', 'no'),
  row('scannerImageSplit', A, 'advancedFormatting', -1, 'extract-image-scans', 'singleFile', 'form'),
  row('overlayPdfs', A, 'advancedFormatting', undefined, 'overlay-pdf', 'singleFile', 'form'),
  row('replaceColor', A, 'advancedFormatting', -1, 'replace-invert-pdf', 'singleFile', 'form'),
  row('showJS', A, 'developerTools', 1, 'show-javascript', null, 'excluded'),
  row('devApi', A, 'developerTools', undefined, 'dev-api-docs', null, 'excluded', {
    link: '/swagger-ui/index.html',
    noPanel: true,
  }),
  row('compare', R, 'general', 2, 'compare', null, 'excluded', { runsInPage: true }),
  row('classify', A, 'ai', -1, 'classify-and-label', 'singleFile', 'no', {
    hiddenFromPicker: true,
    noPanel: true,
  }),
  row('compress', R, 'general', -1, 'compress-pdf', 'singleFile', 'form'),
  row(
    'convert',
    R,
    'general',
    -1,
    'pdf-to-img, img-to-pdf, pdf-to-word, pdf-to-presentation, pdf-to-text, pdf-to-html, pdf-to-xml, html-to-pdf, markdown-to-pdf, file-to-pdf, pdf-to-csv, pdf-to-xlsx, pdf-to-markdown, pdf-to-pdfa, eml-to-pdf, pdf-to-epub',
    'custom',
    'form',
  ),
  row('ocr', R, 'general', -1, 'ocr-pdf', 'singleFile', 'form'),
  row('redact', R, 'general', -1, 'auto-redact', 'singleFile', 'form'),
];

export const SUPER_TOOL_IDS: readonly string[] = ['multiTool', 'read', 'automate'];
export const LINK_TOOL_IDS: readonly string[] = ['devApi'];

export function toolGroupOf(id: string): ToolGroup {
  if (SUPER_TOOL_IDS.includes(id)) return 'super';
  if (LINK_TOOL_IDS.includes(id)) return 'link';
  return 'regular';
}

/** The file picker of convert and automate offers these, in this order. */
export const CONVERSION_EXTENSIONS: readonly string[] = (
  'doc docx dot dotx csv xls xlsx xlt xltx slk dif ppt pptx odt ott ods ots odp otp odg otg txt text xml rtf html lwp md json ' +
  'bmp gif jpeg jpg png tif tiff pbm pgm ppm ras xbm xpm svg svm wmf webp sda sdc sdd sdw stc std sti stw sxd sxg sxi sxw ' +
  'eml msg epub mobi azw3 fb2 zip cbr cbz dbf fods vsd vor vor3 vor4 uop pct ps pdf'
).split(' ');

/** What the file editor accepts while the selected tool names no formats of its own. */
export const DEFAULT_SUPPORTED_FORMATS: readonly string[] =
  'pdf png jpg jpeg gif bmp svg tiff tif webp csv tsv json txt md markdown html htm'.split(' ');
