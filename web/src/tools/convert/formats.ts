/**
 * Convert's tables: what can be converted into what, through which server path,
 * and under which endpoint key the server reports that path's availability.
 */

export interface ConversionKey {
  key: string;
  /** Under /api/v1/convert/. */
  path: string;
  endpointKey: string;
}

export const CONVERSION_KEYS: readonly ConversionKey[] = [
  ['office-pdf', 'file/pdf', 'file-to-pdf'],
  ['pdf-image', 'pdf/img', 'pdf-to-img'],
  ['image-pdf', 'img/pdf', 'img-to-pdf'],
  ['svg-pdf', 'svg/pdf', 'svg-to-pdf'],
  ['cbz-pdf', 'cbz/pdf', 'cbz-to-pdf'],
  ['pdf-cbz', 'pdf/cbz', 'pdf-to-cbz'],
  ['pdf-office-word', 'pdf/word', 'pdf-to-word'],
  ['pdf-office-presentation', 'pdf/presentation', 'pdf-to-presentation'],
  ['pdf-office-text', 'pdf/text', 'pdf-to-text'],
  ['pdf-csv', 'pdf/csv', 'pdf-to-csv'],
  ['pdf-xlsx', 'pdf/xlsx', 'pdf-to-xlsx'],
  ['pdf-markdown', 'pdf/markdown', 'pdf-to-markdown'],
  ['pdf-html', 'pdf/html', 'pdf-to-html'],
  ['pdf-xml', 'pdf/xml', 'pdf-to-xml'],
  ['pdf-pdfa', 'pdf/pdfa', 'pdf-to-pdfa'],
  ['pdf-pdfua', 'pdf/ua', 'pdf-to-ua'],
  ['html-pdf', 'html/pdf', 'html-to-pdf'],
  ['markdown-pdf', 'markdown/pdf', 'markdown-to-pdf'],
  ['eml-pdf', 'eml/pdf', 'eml-to-pdf'],
  ['cbr-pdf', 'cbr/pdf', 'cbr-to-pdf'],
  ['pdf-cbr', 'pdf/cbr', 'pdf-to-cbr'],
  ['ebook-pdf', 'ebook/pdf', 'ebook-to-pdf'],
  ['pdf-epub', 'pdf/epub', 'pdf-to-epub'],
  ['pdf-text-editor', 'pdf/text-editor', 'pdf-to-text-editor'],
  ['text-editor-pdf', 'text-editor/pdf', 'text-editor-to-pdf'],
].map(([key, path, endpointKey]) => ({ key: key!, path: path!, endpointKey: endpointKey! }));

/** Every server path Convert may post to. */
export const CONVERT_PATHS: readonly string[] = CONVERSION_KEYS.map(
  (entry) => `/api/v1/convert/${entry.path}`,
);

export type FormatGroup =
  | 'multipleFiles'
  | 'document'
  | 'archive'
  | 'spreadsheet'
  | 'presentation'
  | 'image'
  | 'web'
  | 'text'
  | 'email'
  | 'ebook'
  | 'file';

export interface FormatOption {
  value: string;
  label: string;
  group: FormatGroup;
}

function formats(group: FormatGroup, values: string, labels: Record<string, string> = {}): FormatOption[] {
  return values.split(' ').map((value) => ({ value, label: labels[value] ?? value.toUpperCase(), group }));
}

export const SOURCE_FORMATS: readonly FormatOption[] = [
  ...formats('multipleFiles', 'any image', { any: 'Any', image: 'Images' }),
  ...formats('document', 'pdf'),
  ...formats('archive', 'cbz cbr'),
  ...formats('document', 'docx doc odt'),
  ...formats('spreadsheet', 'xlsx xls ods'),
  ...formats('presentation', 'pptx ppt odp'),
  ...formats('image', 'jpg jpeg png gif bmp tiff webp svg'),
  ...formats('web', 'html zip'),
  ...formats('text', 'md txt rtf'),
  ...formats('email', 'eml msg', { msg: 'MSG (Outlook)' }),
  ...formats('ebook', 'epub mobi azw3 fb2'),
];

export const TARGET_FORMATS: readonly FormatOption[] = [
  ...formats('document', 'pdf pdfa pdfx pdfua docx odt', { pdfa: 'PDF/A', pdfx: 'PDF/X', pdfua: 'PDF/UA' }),
  ...formats('archive', 'cbz cbr'),
  ...formats('spreadsheet', 'csv xlsx'),
  ...formats('presentation', 'pptx odp'),
  ...formats('text', 'txt rtf md'),
  ...formats('image', 'png jpg gif tiff bmp webp'),
  ...formats('web', 'html xml'),
  ...formats('ebook', 'epub azw3'),
];

export const IMAGE_EXTENSIONS: readonly string[] = ['png', 'jpg', 'jpeg', 'gif', 'tiff', 'bmp', 'webp'];
export const WEB_EXTENSIONS: readonly string[] = ['html', 'zip'];
const OFFICE_SOURCES = 'doc docx odt rtf txt xls xlsx ods csv ppt pptx odp'.split(' ');
const OFFICE_FROM_PDF_KEYS = ['pdf-to-word', 'pdf-to-presentation', 'pdf-to-text', 'pdf-to-xlsx'];

const PDF_TARGETS =
  'png jpg gif tiff bmp webp docx odt pptx odp csv xlsx txt rtf md html xml pdfa pdfx pdfua cbz cbr epub azw3'.split(
    ' ',
  );

const KNOWN_SOURCES = new Set(SOURCE_FORMATS.map((format) => format.value));

export function isImageSource(source: string): boolean {
  return source === 'image' || IMAGE_EXTENSIONS.includes(source);
}

export function isKnownSource(source: string): boolean {
  return KNOWN_SOURCES.has(source);
}

/** The source offered for a file whose extension has no row of its own. */
export function unknownSourceFormat(extension: string): FormatOption {
  return { value: `file-${extension}`, label: extension.toUpperCase(), group: 'file' };
}

/** The targets a source may be converted into. */
export function allowedTargets(source: string): readonly string[] {
  if (source === '') return [];
  return source === 'pdf' ? PDF_TARGETS : ['pdf'];
}

const FROM_PDF: Readonly<Record<string, string>> = {
  ...Object.fromEntries(IMAGE_EXTENSIONS.map((target) => [target, 'pdf-to-img'])),
  docx: 'pdf-to-word',
  odt: 'pdf-to-word',
  pptx: 'pdf-to-presentation',
  odp: 'pdf-to-presentation',
  csv: 'pdf-to-csv',
  xlsx: 'pdf-to-xlsx',
  txt: 'pdf-to-text',
  rtf: 'pdf-to-text',
  md: 'pdf-to-markdown',
  html: 'pdf-to-html',
  xml: 'pdf-to-xml',
  pdfa: 'pdf-to-pdfa',
  pdfx: 'pdf-to-pdfa',
  pdfua: 'pdf-to-ua',
  cbr: 'pdf-to-cbr',
  cbz: 'pdf-to-cbz',
  epub: 'pdf-to-epub',
  azw3: 'pdf-to-epub',
};

const TO_PDF: Readonly<Record<string, string>> = {
  ...Object.fromEntries([...OFFICE_SOURCES, 'any'].map((source) => [source, 'file-to-pdf'])),
  ...Object.fromEntries([...IMAGE_EXTENSIONS, 'image'].map((source) => [source, 'img-to-pdf'])),
  svg: 'svg-to-pdf',
  html: 'html-to-pdf',
  zip: 'html-to-pdf',
  md: 'markdown-to-pdf',
  cbz: 'cbz-to-pdf',
  cbr: 'cbr-to-pdf',
  eml: 'eml-to-pdf',
  msg: 'eml-to-pdf',
  ...Object.fromEntries(['epub', 'mobi', 'azw3', 'fb2'].map((source) => [source, 'ebook-to-pdf'])),
};

/** The endpoint key of a pair, or null when the pair is not a conversion. */
export function endpointKeyFor(source: string, target: string): string | null {
  if (source === '' || !allowedTargets(source).includes(target)) return null;
  if (source === 'pdf') return FROM_PDF[target] ?? null;
  return TO_PDF[source] ?? 'file-to-pdf';
}

/** The server path of a pair, or null when there is none. */
export function endpointPathFor(source: string, target: string): string | null {
  const key = endpointKeyFor(source, target === 'pdfx' ? 'pdfa' : target);
  const entry = CONVERSION_KEYS.find((conversion) => conversion.endpointKey === key);
  return entry ? `/api/v1/convert/${entry.path}` : null;
}

/** Whether the built-in office converter switch applies to a pair. */
export function isOfficeConversion(source: string, target: string): boolean {
  if (target === 'pdf') return OFFICE_SOURCES.includes(source);
  return source === 'pdf' && OFFICE_FROM_PDF_KEYS.includes(endpointKeyFor(source, target) ?? '');
}

/** The extension an output of the target carries. */
export function outputExtension(target: string): string {
  return ['pdfa', 'pdfx', 'pdfua'].includes(target) ? 'pdf' : target;
}
