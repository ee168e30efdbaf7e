// The one table from a file name's extension to its MIME type.
const MIME_BY_EXTENSION: Record<string, string> = {
  pdf: 'application/pdf',
  png: 'image/png',
  jpg: 'image/jpeg',
  jpeg: 'image/jpeg',
  gif: 'image/gif',
  webp: 'image/webp',
  bmp: 'image/bmp',
  svg: 'image/svg+xml',
  tiff: 'image/tiff',
  tif: 'image/tiff',
  txt: 'text/plain',
  md: 'text/markdown',
  markdown: 'text/markdown',
  csv: 'text/csv',
  tsv: 'text/tab-separated-values',
  html: 'text/html',
  htm: 'text/html',
  css: 'text/css',
  js: 'application/javascript',
  json: 'application/json',
  xml: 'application/xml',
  doc: 'application/msword',
  docx: 'application/vnd.openxmlformats-officedocument.wordprocessingml.document',
  xls: 'application/vnd.ms-excel',
  xlsx: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
  zip: 'application/zip',
  rar: 'application/x-rar-compressed',
};

/** The MIME type of an extension (without its dot, any case), or undefined when unknown. */
export function mimeTypeOfExtension(extension: string): string | undefined {
  return Object.hasOwn(MIME_BY_EXTENSION, extension.toLowerCase())
    ? MIME_BY_EXTENSION[extension.toLowerCase()]
    : undefined;
}

/** The MIME type of a file name's extension (any case); "application/octet-stream" when unknown. */
export function getMimeTypeFromExtension(fileName: string): string {
  const dot = fileName.lastIndexOf('.');
  if (dot < 0 || dot < fileName.lastIndexOf('/')) return 'application/octet-stream';
  return mimeTypeOfExtension(fileName.slice(dot + 1)) ?? 'application/octet-stream';
}

/** A PDF by its type or, failing that, its name's extension, in any case. */
export function isPdfTypeOrName(file: { type: string; name: string }): boolean {
  return file.type === 'application/pdf' || /\.pdf$/iu.test(file.name);
}
