import { DEFAULT_TOOL_WORKBENCH, DEFAULT_WORKBENCH, type WorkbenchType } from '../navigation/workbench';
import { isToolId, type ToolId } from './toolIds';
import type { ToolRegistryEntry } from './types';

/** Older and friendlier addresses that lead to a tool. */
export const TOOL_ALIAS_PATHS: Partial<Record<ToolId, readonly string[]>> = {
  split: [
    '/split',
    '/split-pdfs',
    '/auto-split-pdf',
    '/auto-size-split-pdf',
    '/split-by-size-or-count',
    '/split-pdf-by-sections',
    '/split-pdf-by-chapters',
  ],
  merge: ['/merge', '/merge-pdfs'],
  compress: ['/compress', '/compress-pdf'],
  rotate: ['/rotate', '/rotate-pdf'],
  repair: ['/repair'],
  flatten: ['/flatten'],
  crop: ['/crop'],
  convert: [
    '/convert',
    '/convert-pdf',
    '/file-to-pdf',
    '/eml-to-pdf',
    '/html-to-pdf',
    '/markdown-to-pdf',
    '/pdf-to-csv',
    '/pdf-to-xlsx',
    '/pdf-to-img',
    '/pdf-to-markdown',
    '/pdf-to-pdfa',
    '/pdf-to-word',
    '/pdf-to-xml',
    '/cbr-to-pdf',
    '/pdf-to-cbr',
    '/cbz-to-pdf',
    '/pdf-to-cbz',
    '/img-to-pdf',
    '/pdf-to-presentation',
    '/pdf-to-text',
    '/pdf-to-html',
  ],
  addPassword: ['/add-password'],
  removePassword: ['/remove-password'],
  changePermissions: ['/change-permissions'],
  certSign: ['/cert-sign', '/manage-signatures'],
  removeCertSign: ['/remove-certificate-sign', '/remove-cert-sign'],
  unlockPDFForms: ['/unlock-pdf-forms'],
  validateSignature: ['/validate-signature'],
  sanitize: ['/sanitize', '/sanitize-pdf'],
  ocr: ['/ocr', '/ocr-pdf'],
  watermark: ['/watermark', '/add-watermark'],
  addImage: ['/add-image'],
  addPageNumbers: ['/add-page-numbers'],
  addStamp: ['/add-stamp', '/stamp'],
  redact: ['/redact', '/auto-redact'],
  removePages: ['/remove-pages'],
  removeBlanks: ['/remove-blanks'],
  extractPages: ['/extract-pages', '/extract-page'],
  reorganizePages: ['/reorganize-pages', '/pdf-organizer'],
  pdfToSinglePage: ['/single-large-page', '/pdf-to-single-page'],
  pageLayout: ['/page-layout', '/multi-page-layout'],
  scalePages: ['/scale-pages'],
  bookletImposition: ['/booklet-imposition'],
  scannerImageSplit: ['/scanner-image-split', '/extract-image-scans'],
  annotate: ['/annotations', '/annotate'],
  removeAnnotations: ['/remove-annotations'],
  removeImage: ['/remove-image', '/remove-image-pdf'],
  extractImages: ['/extract-images'],
  adjustContrast: ['/adjust-contrast'],
  replaceColor: ['/replace-color-pdf', '/replace-and-invert-color-pdf'],
  changeMetadata: ['/change-metadata'],
  getPdfInfo: ['/get-pdf-info', '/get-info-on-pdf'],
  addAttachments: ['/add-attachments'],
  createPortfolio: ['/create-portfolio'],
  overlayPdfs: ['/overlay-pdfs', '/overlay-pdf'],
  editTableOfContents: ['/edit-table-of-contents'],
  autoRename: ['/auto-rename'],
  compare: ['/compare'],
  multiTool: ['/multi-tool'],
  showJS: ['/show-js', '/show-javascript'],
  read: ['/read', '/view-pdf'],
  automate: ['/automate', '/pipeline'],
  sign: ['/sign'],
  addText: ['/add-text'],
  pdfTextEditor: ['/pdf-text-editor'],
  devApi: ['/dev-api'],
};

const TOOL_BY_ALIAS: ReadonlyMap<string, ToolId> = new Map(
  Object.entries(TOOL_ALIAS_PATHS).flatMap(([id, paths]) =>
    paths.map((path) => [path, id as ToolId] as const),
  ),
);

/** A tool's own address: "addPassword" lives at "/add-password". */
export function toolPath(id: ToolId): string {
  return `/${id.replace(/[A-Z]/g, (capital) => `-${capital.toLowerCase()}`)}`;
}

export interface ToolLocation {
  toolId: ToolId | null;
  workbench: WorkbenchType;
}

export interface LocationLike {
  pathname: string;
  search: string;
}

function normalisePath(pathname: string): string {
  return pathname.length > 1 ? pathname.replace(/\/+$/, '') : pathname;
}

/**
 * The tool an address names: an alias of a registered tool, a tool's own address,
 * then the "tool" query parameter; else no tool on the viewer.
 */
export function resolveToolLocation(
  location: LocationLike,
  getToolById: (id: ToolId) => ToolRegistryEntry | null,
): ToolLocation {
  const path = normalisePath(location.pathname);
  const found = (id: ToolId): ToolLocation | null => {
    const entry = getToolById(id);
    return entry ? { toolId: id, workbench: entry.workbench ?? DEFAULT_TOOL_WORKBENCH } : null;
  };

  const alias = TOOL_BY_ALIAS.get(path);
  const byAlias = alias ? found(alias) : null;
  if (byAlias) return byAlias;

  const own = path.length > 1 ? ownPathTool(path) : null;
  const byOwnPath = own ? found(own) : null;
  if (byOwnPath) return byOwnPath;

  const queried = new URLSearchParams(location.search).get('tool');
  const byQuery = isToolId(queried) ? found(queried) : null;
  if (byQuery) return byQuery;

  return { toolId: null, workbench: DEFAULT_WORKBENCH };
}

function ownPathTool(path: string): ToolId | null {
  // The inverse of toolPath: "-x" becomes "X".
  if (!/^\/[a-z0-9]+(?:-[a-z0-9]+)*$/.test(path)) return null;
  const id = path.slice(1).replace(/-([a-z0-9])/g, (_whole, letter: string) => letter.toUpperCase());
  return isToolId(id) && toolPath(id) === path ? id : null;
}

/** Whether the address already shows this tool's own path (the query aside from "tool"). */
export function locationShowsTool(location: LocationLike, id: ToolId): boolean {
  return (
    normalisePath(location.pathname) === toolPath(id) && !new URLSearchParams(location.search).has('tool')
  );
}

/** The query to keep when writing a tool's address: everything but "tool". */
export function searchWithoutTool(search: string): string {
  const params = new URLSearchParams(search);
  params.delete('tool');
  const text = params.toString();
  return text ? `?${text}` : '';
}
