/** The tools of the regular group, in registry order. */
export const REGULAR_TOOL_IDS = [
  'certSign',
  'sign',
  'addText',
  'addPassword',
  'removePassword',
  'removePages',
  'removeBlanks',
  'removeAnnotations',
  'removeImage',
  'changePermissions',
  'watermark',
  'sanitize',
  'split',
  'merge',
  'convert',
  'ocr',
  'addImage',
  'rotate',
  'autoRotate',
  'annotate',
  'scannerImageSplit',
  'editTableOfContents',
  'autoRename',
  'pageLayout',
  'scalePages',
  'adjustContrast',
  'crop',
  'pdfToSinglePage',
  'repair',
  'compare',
  'addPageNumbers',
  'redact',
  'flatten',
  'removeCertSign',
  'unlockPDFForms',
  'compress',
  'classify',
  'extractPages',
  'reorganizePages',
  'extractImages',
  'addStamp',
  'addAttachments',
  'createPortfolio',
  'changeMetadata',
  'overlayPdfs',
  'getPdfInfo',
  'validateSignature',
  'timestampPdf',
  'replaceColor',
  'showJS',
  'bookletImposition',
  'pdfTextEditor',
  'formFill',
  'autoFormDetection',
] as const;

/** Tools that change how the whole workbench works rather than run on files. */
export const SUPER_TOOL_IDS = ['multiTool', 'read', 'automate'] as const;

/** Tools that only open an address. */
export const LINK_TOOL_IDS = ['devApi'] as const;

export type RegularToolId = (typeof REGULAR_TOOL_IDS)[number];
export type SuperToolId = (typeof SUPER_TOOL_IDS)[number];
export type LinkToolId = (typeof LINK_TOOL_IDS)[number];
export type ToolId = RegularToolId | SuperToolId | LinkToolId;

const ALL_IDS: ReadonlySet<string> = new Set<string>([
  ...REGULAR_TOOL_IDS,
  ...SUPER_TOOL_IDS,
  ...LINK_TOOL_IDS,
]);

export function isToolId(value: unknown): value is ToolId {
  return typeof value === 'string' && ALL_IDS.has(value);
}

export function toolGroupOf(id: ToolId): 'regular' | 'super' | 'link' {
  if ((SUPER_TOOL_IDS as readonly string[]).includes(id)) return 'super';
  if ((LINK_TOOL_IDS as readonly string[]).includes(id)) return 'link';
  return 'regular';
}
