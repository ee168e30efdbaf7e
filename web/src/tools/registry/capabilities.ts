/**
 * What each server path accepts, and which files are eligible for it. Only
 * `accepts` and `inputExtensions` decide eligibility; the rest documents replies.
 */

export const INPUT_KINDS = [
  'PDF',
  'PDF_ENCRYPTED',
  'IMAGE',
  'ZIP',
  'WORD',
  'PPT',
  'EXCEL',
  'CSV',
  'HTML',
  'XML',
  'JSON',
  'TEXT',
  'MARKDOWN',
  'JAVASCRIPT',
  'EBOOK',
  'EMAIL',
  'POSTSCRIPT',
  'PCL',
  'XPS',
  'VIDEO',
  'CBZ',
  'CBR',
  'ANY',
  'NONE',
] as const;

export type InputKind = (typeof INPUT_KINDS)[number];

const words = (text: string) => (text === '' ? [] : text.split(' '));

export const KIND_EXTENSIONS: Readonly<Record<InputKind, readonly string[]>> = {
  PDF: ['pdf'],
  PDF_ENCRYPTED: ['pdf'],
  IMAGE: words('png jpg jpeg gif webp bmp tif tiff svg psd ai eps'),
  ZIP: words('zip rar 7z tar gz bz2 xz lz lzma z'),
  WORD: words('doc docx odt rtf'),
  PPT: words('ppt pptx odp'),
  EXCEL: words('xls xlsx ods'),
  CSV: ['csv'],
  HTML: words('html htm xhtml'),
  XML: words('xml xsd xsl'),
  JSON: words('json jsonl'),
  TEXT: words('txt text md markdown'),
  MARKDOWN: words('md markdown'),
  JAVASCRIPT: words('js jsx'),
  EBOOK: words('epub mobi azw3 fb2 txt docx'),
  EMAIL: words('eml msg'),
  POSTSCRIPT: words('ps eps'),
  PCL: words('pcl pxl'),
  XPS: words('xps oxps'),
  VIDEO: words('mp4 webm avi mov mkv'),
  CBZ: ['cbz'],
  CBR: ['cbr'],
  ANY: [],
  NONE: [],
};

export type Arity = 'SISO' | 'MISO' | 'SIMO' | 'MIMO';

export interface CapabilityCase {
  when: ReadonlyArray<{ param: string; matches: readonly string[]; default?: string }>;
  produces: InputKind;
  arity: Arity;
}

export interface Capability {
  accepts: readonly InputKind[];
  produces: InputKind;
  arity: Arity;
  inputExtensions?: readonly string[];
  cases?: readonly CapabilityCase[];
}

const rows: Array<[string, Capability]> = [];
function add(paths: string, capability: Capability): void {
  for (const path of words(paths)) rows.push([`/api/v1/${path}`, capability]);
}
const when = (param: string, matches: string, fallback?: string) => ({
  param,
  matches: [matches],
  default: fallback,
});

add(
  'ai/tools/classify-and-label convert/pdf/pdfa convert/pdf/ua filter/filter-contains-image filter/filter-contains-text ' +
    'filter/filter-file-size filter/filter-page-count filter/filter-page-rotation filter/filter-page-size ' +
    'general/booklet-imposition general/crop general/edit-table-of-contents general/edit-text general/multi-page-layout ' +
    'general/pdf-to-single-page general/rearrange-pages general/remove-image-pdf general/remove-pages general/rotate-pdf ' +
    'general/scale-pages integration/purview-apply-label integration/purview-read-label misc/add-attachments ' +
    'misc/add-comments misc/add-image misc/add-page-numbers misc/add-stamp misc/auto-rename ' +
    'misc/batch-process-attachments misc/compress-pdf misc/decompress-pdf misc/delete-attachment misc/flatten ' +
    'misc/flatten-portfolio misc/rename-attachment misc/repair misc/replace-invert-pdf misc/scanner-effect ' +
    'misc/unlock-pdf-forms misc/update-metadata security/add-watermark security/auto-redact security/cert-sign ' +
    'security/redact security/redact-execute security/remove-cert-sign security/sanitize-pdf security/timestamp-pdf ' +
    'security/validate-compliance',
  { accepts: ['PDF'], produces: 'PDF', arity: 'SISO' },
);
add(
  'general/split-by-size-or-count general/split-for-poster-print general/split-pages general/split-pdf-by-chapters ' +
    'general/split-pdf-by-sections misc/auto-split-pdf misc/remove-blanks',
  { accepts: ['PDF'], produces: 'PDF', arity: 'SIMO' },
);
add(
  'general/extract-bookmarks misc/list-attachments security/accessibility-report security/get-info-on-pdf ' +
    'security/validate-signature security/verify-pdf',
  { accepts: ['PDF'], produces: 'JSON', arity: 'SISO' },
);
for (const [path, produces] of [
  ['convert/pdf/cbr', 'CBR'],
  ['convert/pdf/cbz', 'CBZ'],
  ['convert/pdf/epub', 'EBOOK'],
  ['convert/pdf/html', 'ZIP'],
  ['misc/extract-attachments', 'ZIP'],
  ['convert/pdf/markdown', 'MARKDOWN'],
  ['convert/pdf/presentation', 'PPT'],
  ['convert/pdf/word', 'WORD'],
  ['convert/pdf/xlsx', 'EXCEL'],
  ['convert/pdf/xml', 'XML'],
  ['misc/extract-single-attachment', 'ANY'],
  ['misc/show-javascript', 'JAVASCRIPT'],
] as const) {
  add(path, { accepts: ['PDF'], produces, arity: 'SISO' });
}
add('convert/pdf/csv', { accepts: ['PDF'], produces: 'CSV', arity: 'SIMO' });
add('misc/extract-images', { accepts: ['PDF'], produces: 'IMAGE', arity: 'SIMO' });
for (const [path, accepts] of [
  ['convert/ebook/pdf', 'EBOOK'],
  ['convert/eml/pdf', 'EMAIL'],
  ['convert/file/pdf', 'ANY'],
  ['convert/url/pdf', 'NONE'],
  ['convert/vector/pdf', 'POSTSCRIPT'],
] as const) {
  add(path, { accepts: [accepts], produces: 'PDF', arity: 'SISO' });
}
add('general/overlay-pdfs', { accepts: ['PDF'], produces: 'PDF', arity: 'MISO' });
add('misc/create-portfolio', { accepts: ['ANY'], produces: 'PDF', arity: 'MISO' });
add('integration/external-api-call', { accepts: ['ANY'], produces: 'ANY', arity: 'SISO' });
add('security/remove-password', { accepts: ['PDF', 'PDF_ENCRYPTED'], produces: 'PDF', arity: 'SISO' });

add('convert/cbr/pdf', { accepts: ['CBR'], produces: 'PDF', arity: 'SISO', inputExtensions: ['cbr', 'rar'] });
add('convert/cbz/pdf', { accepts: ['CBZ'], produces: 'PDF', arity: 'SISO', inputExtensions: ['cbz', 'zip'] });
add('convert/html/pdf', {
  accepts: ['HTML', 'ZIP'],
  produces: 'PDF',
  arity: 'SISO',
  inputExtensions: ['html', 'zip'],
});
add('convert/markdown/pdf', {
  accepts: ['MARKDOWN', 'ZIP'],
  produces: 'PDF',
  arity: 'SISO',
  inputExtensions: ['md', 'zip'],
});
add('convert/img/pdf', {
  accepts: ['IMAGE'],
  produces: 'PDF',
  arity: 'MISO',
  inputExtensions: words(
    'bmp btf btiff cur emf gif ico j2c j2k jb2 jbig2 jp2 jpc jpeg jpf jpg jpx pbm pcx pgm png ppm psb psd rle svg tf8 tif tiff wbmp wbp webp wmf',
  ),
});
add('convert/svg/pdf', {
  accepts: ['IMAGE'],
  produces: 'PDF',
  arity: 'MIMO',
  inputExtensions: ['svg'],
  cases: [{ when: [when('combineIntoSinglePdf', 'true', 'false')], produces: 'PDF', arity: 'MISO' }],
});
add('general/merge-pdfs', {
  accepts: ['PDF', 'IMAGE'],
  produces: 'PDF',
  arity: 'MISO',
  inputExtensions: words('pdf png jpg jpeg gif bmp tif tiff webp svg psd'),
});
add('misc/extract-image-scans', {
  accepts: ['PDF', 'IMAGE'],
  produces: 'IMAGE',
  arity: 'SIMO',
  inputExtensions: words(
    'pdf bmp dib gif jpeg jpg jpe jp2 png webp avif pbm pgm ppm pxm pnm pfm sr ras tiff tif hdr pic',
  ),
});
add('convert/pdf/img', {
  accepts: ['PDF'],
  produces: 'IMAGE',
  arity: 'SIMO',
  cases: [{ when: [when('singleOrMultiple', 'single', 'multiple')], produces: 'IMAGE', arity: 'SISO' }],
});
add('convert/pdf/text', {
  accepts: ['PDF'],
  produces: 'TEXT',
  arity: 'SISO',
  cases: [{ when: [when('outputFormat', 'rtf')], produces: 'WORD', arity: 'SISO' }],
});
add('convert/pdf/vector', {
  accepts: ['PDF'],
  produces: 'IMAGE',
  arity: 'SISO',
  cases: [
    { when: [when('outputFormat', 'ps', 'eps')], produces: 'POSTSCRIPT', arity: 'SISO' },
    { when: [when('outputFormat', 'pcl', 'eps')], produces: 'PCL', arity: 'SISO' },
    { when: [when('outputFormat', 'xps', 'eps')], produces: 'XPS', arity: 'SISO' },
  ],
});
add('docparse/ingest', {
  accepts: ['PDF'],
  produces: 'PDF',
  arity: 'SIMO',
  cases: [
    {
      when: [when('includeOriginal', 'false', 'true'), when('exportMarkdown', 'false', 'false')],
      produces: 'JSON',
      arity: 'SIMO',
    },
    {
      when: [when('includeOriginal', 'false', 'true'), when('exportChunksJsonl', 'false', 'false')],
      produces: 'MARKDOWN',
      arity: 'SIMO',
    },
    {
      when: [
        when('includeOriginal', 'false', 'true'),
        when('exportMarkdown', 'true', 'false'),
        when('exportChunksJsonl', 'true', 'false'),
      ],
      produces: 'ANY',
      arity: 'SIMO',
    },
  ],
});
add('form/form-detection/detect', {
  accepts: ['PDF'],
  produces: 'PDF',
  arity: 'SISO',
  cases: [{ when: [when('applyToPdf', 'false')], produces: 'JSON', arity: 'SISO' }],
});
add('misc/auto-rotate-pdf', {
  accepts: ['PDF'],
  produces: 'PDF',
  arity: 'SISO',
  cases: [{ when: [when('dryRun', 'true', 'false')], produces: 'JSON', arity: 'SISO' }],
});
add('misc/ocr-pdf', {
  accepts: ['PDF'],
  produces: 'PDF',
  arity: 'SISO',
  cases: [{ when: [when('sidecar', 'true', 'false')], produces: 'ZIP', arity: 'SISO' }],
});
add('security/add-password', {
  accepts: ['PDF'],
  produces: 'PDF_ENCRYPTED',
  arity: 'SISO',
  cases: [
    { when: [when('password', '', ''), when('ownerPassword', '', '')], produces: 'PDF', arity: 'SISO' },
  ],
});

/** The capability of each server path (101 rows). */
export const CAPABILITIES: ReadonlyMap<string, Capability> = new Map(rows);

/** The file's extension as eligibility reads it: after the last dot, lower case, "jpeg" as "jpg". */
export function fileExtension(name: string): string | null {
  const dot = name.lastIndexOf('.');
  if (dot === -1) return null;
  const extension = name.slice(dot + 1).toLowerCase();
  return extension === 'jpeg' ? 'jpg' : extension;
}

export interface KindSubject {
  name: string;
  type?: string;
  encrypted?: boolean;
}

export function kindsOf(file: KindSubject): InputKind[] {
  if (file.encrypted) return ['PDF_ENCRYPTED'];
  const extension = fileExtension(file.name);
  if (file.type === 'application/pdf' || extension === 'pdf') return ['PDF'];
  if (extension === null) return [];
  return INPUT_KINDS.filter((kind) => KIND_EXTENSIONS[kind].includes(extension));
}

/** Whether a file may go to a server path (null: a tool that works without one). */
export function isEligibleFor(file: KindSubject, path: string | null): boolean {
  const capability = path ? CAPABILITIES.get(path) : undefined;
  const kinds = kindsOf(file);
  const acceptsAny = capability?.accepts.includes('ANY') ?? false;
  if (kinds.includes('PDF_ENCRYPTED')) {
    return Boolean(capability && (capability.accepts.includes('PDF_ENCRYPTED') || acceptsAny));
  }
  if (!capability || acceptsAny) return true;
  if (capability.inputExtensions) {
    const extension = fileExtension(file.name);
    return extension !== null && capability.inputExtensions.includes(extension);
  }
  return kinds.some((kind) => capability.accepts.includes(kind));
}
