/** Where each tool lives in the address bar: its own path and its older aliases. */

const ALIASES_BY_TOOL: Readonly<Record<string, string>> = {
  split:
    '/split /split-pdfs /auto-split-pdf /auto-size-split-pdf /split-by-size-or-count /split-pdf-by-sections /split-pdf-by-chapters',
  merge: '/merge /merge-pdfs',
  compress: '/compress /compress-pdf',
  rotate: '/rotate /rotate-pdf',
  repair: '/repair',
  flatten: '/flatten',
  crop: '/crop',
  convert:
    '/convert /convert-pdf /file-to-pdf /eml-to-pdf /html-to-pdf /markdown-to-pdf /pdf-to-csv /pdf-to-xlsx /pdf-to-img ' +
    '/pdf-to-markdown /pdf-to-pdfa /pdf-to-word /pdf-to-xml /cbr-to-pdf /pdf-to-cbr /cbz-to-pdf /pdf-to-cbz /img-to-pdf ' +
    '/pdf-to-presentation /pdf-to-text /pdf-to-html',
  addPassword: '/add-password',
  removePassword: '/remove-password',
  changePermissions: '/change-permissions',
  certSign: '/cert-sign /manage-signatures',
  removeCertSign: '/remove-certificate-sign /remove-cert-sign',
  unlockPDFForms: '/unlock-pdf-forms',
  validateSignature: '/validate-signature',
  sanitize: '/sanitize /sanitize-pdf',
  ocr: '/ocr /ocr-pdf',
  watermark: '/watermark /add-watermark',
  addImage: '/add-image',
  addPageNumbers: '/add-page-numbers',
  addStamp: '/add-stamp /stamp',
  redact: '/redact /auto-redact',
  removePages: '/remove-pages',
  removeBlanks: '/remove-blanks',
  extractPages: '/extract-pages /extract-page',
  reorganizePages: '/reorganize-pages /pdf-organizer',
  pdfToSinglePage: '/single-large-page /pdf-to-single-page',
  pageLayout: '/page-layout /multi-page-layout',
  scalePages: '/scale-pages',
  bookletImposition: '/booklet-imposition',
  scannerImageSplit: '/scanner-image-split /extract-image-scans',
  annotate: '/annotations /annotate',
  removeAnnotations: '/remove-annotations',
  removeImage: '/remove-image /remove-image-pdf',
  extractImages: '/extract-images',
  adjustContrast: '/adjust-contrast',
  replaceColor: '/replace-color-pdf /replace-and-invert-color-pdf',
  changeMetadata: '/change-metadata',
  getPdfInfo: '/get-pdf-info /get-info-on-pdf',
  addAttachments: '/add-attachments',
  createPortfolio: '/create-portfolio',
  overlayPdfs: '/overlay-pdfs /overlay-pdf',
  editTableOfContents: '/edit-table-of-contents',
  autoRename: '/auto-rename',
  compare: '/compare',
  multiTool: '/multi-tool',
  showJS: '/show-js /show-javascript',
  read: '/read /view-pdf',
  automate: '/automate /pipeline',
  sign: '/sign',
  addText: '/add-text',
  pdfTextEditor: '/pdf-text-editor',
  devApi: '/dev-api',
};

/** Alias path to tool identifier (102 paths). */
export const TOOL_ALIASES: ReadonlyMap<string, string> = new Map(
  Object.entries(ALIASES_BY_TOOL).flatMap(([toolId, paths]) =>
    paths.split(' ').map((path) => [path, toolId]),
  ),
);

/** "/" and the identifier with every capital turned into "-" and its lower case: addPassword → /add-password. */
export function toolOwnPath(toolId: string): string {
  return `/${toolId.replace(/[A-Z]/g, (capital) => `-${capital.toLowerCase()}`)}`;
}

export type ToolLocationWorkbench = 'viewer' | 'pageEditor' | 'fileEditor';

export interface ResolvedToolLocation {
  toolId: string | null;
  workbench: ToolLocationWorkbench;
}

function normalisedPath(pathname: string): string {
  const trimmed = pathname.length > 1 ? pathname.replace(/\/+$/, '') : pathname;
  return trimmed || '/';
}

/**
 * The tool and workbench an address stands for: an alias of a registered tool,
 * then a tool's own path, then the `tool` query parameter; otherwise the viewer.
 */
export function resolveToolAddress(
  pathname: string,
  search: string,
  isRegistered: (toolId: string) => boolean,
  workbenchOf: (toolId: string) => ToolLocationWorkbench | undefined,
  registeredIds: readonly string[],
): ResolvedToolLocation {
  const path = normalisedPath(pathname);
  const resolved = (toolId: string): ResolvedToolLocation => ({
    toolId,
    workbench: workbenchOf(toolId) ?? 'fileEditor',
  });
  const alias = TOOL_ALIASES.get(path);
  if (alias !== undefined && isRegistered(alias)) return resolved(alias);
  const own = registeredIds.find((toolId) => toolOwnPath(toolId) === path);
  if (own !== undefined) return resolved(own);
  const queried = new URLSearchParams(search).get('tool');
  if (queried && isRegistered(queried)) return resolved(queried);
  return { toolId: null, workbench: 'viewer' };
}
