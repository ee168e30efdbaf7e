// What kind of file a portfolio member or attachment is, told by its name first.
import { mimeTypeOfExtension } from '../../lib/mimeTypes';

export type MemberIcon = 'pdf' | 'image' | 'spreadsheet' | 'data' | 'text' | 'archive' | 'other';

// The kinds the viewer can show a member as, whatever its stored type says.
const PREVIEWABLE = new Set([
  'pdf',
  'png',
  'jpg',
  'jpeg',
  'gif',
  'bmp',
  'svg',
  'webp',
  'tif',
  'tiff',
  'csv',
  'tsv',
  'json',
  'txt',
  'md',
  'markdown',
  'html',
  'htm',
]);

const ARCHIVES = new Set(['zip', '7z', 'rar', 'tar', 'gz', 'tgz', 'bz2', 'xz']);

export function extensionOf(name: string): string {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(dot + 1).toLowerCase() : '';
}

export function memberMimeType(name: string, storedMime?: string | null): string {
  return mimeTypeOfExtension(extensionOf(name)) ?? (storedMime?.trim() || 'application/octet-stream');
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
  return PREVIEWABLE.has(extensionOf(name)) || memberMimeType(name, storedMime) === 'application/pdf';
}

export { formatSize } from '../../fileEditor/cardFormat';
