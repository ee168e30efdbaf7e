// What kind of file a portfolio member or attachment is, told by its name first.

export type MemberIcon = 'pdf' | 'image' | 'spreadsheet' | 'data' | 'text' | 'archive' | 'other';

const BY_EXTENSION: Record<string, string> = {
  pdf: 'application/pdf',
  png: 'image/png',
  jpg: 'image/jpeg',
  jpeg: 'image/jpeg',
  gif: 'image/gif',
  bmp: 'image/bmp',
  svg: 'image/svg+xml',
  webp: 'image/webp',
  tif: 'image/tiff',
  tiff: 'image/tiff',
  csv: 'text/csv',
  tsv: 'text/tab-separated-values',
  json: 'application/json',
  txt: 'text/plain',
  md: 'text/markdown',
  markdown: 'text/markdown',
  html: 'text/html',
  htm: 'text/html',
};

const ARCHIVES = new Set(['zip', '7z', 'rar', 'tar', 'gz', 'tgz', 'bz2', 'xz']);

export function extensionOf(name: string): string {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(dot + 1).toLowerCase() : '';
}

export function memberMimeType(name: string, storedMime?: string | null): string {
  return BY_EXTENSION[extensionOf(name)] ?? (storedMime?.trim() || 'application/octet-stream');
}

export function memberIcon(name: string, mime: string): MemberIcon {
  const extension = extensionOf(name);
  if (mime === 'application/pdf') return 'pdf';
  if (mime.startsWith('image/')) return 'image';
  if (extension === 'csv' || extension === 'tsv' || mime.includes('spreadsheet') || mime.includes('excel'))
    return 'spreadsheet';
  if (mime === 'application/json' || mime.endsWith('+json') || mime.includes('xml')) return 'data';
  if (mime.startsWith('text/')) return 'text';
  if (ARCHIVES.has(extension) || /zip|compressed|tar/.test(mime)) return 'archive';
  return 'other';
}

export function isPreviewable(name: string, storedMime?: string | null): boolean {
  return extensionOf(name) in BY_EXTENSION || memberMimeType(name, storedMime) === 'application/pdf';
}

export { formatSize } from '../../fileEditor/cardFormat';
