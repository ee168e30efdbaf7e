/** The server paths this front end may call for conversions (108, under /api/v1/). */
export const ALLOWED_SERVER_PATHS: readonly string[] = (
  'ai/tools/classify-and-label ' +
  'convert/cbr/pdf convert/cbz/pdf convert/ebook/pdf convert/eml/pdf convert/file/pdf convert/html/pdf convert/img/pdf ' +
  'convert/markdown/pdf convert/pdf/cbr convert/pdf/cbz convert/pdf/csv convert/pdf/epub convert/pdf/html convert/pdf/img ' +
  'convert/pdf/markdown convert/pdf/pdfa convert/pdf/presentation convert/pdf/text convert/pdf/text-editor ' +
  'convert/pdf/text-editor/metadata convert/pdf/ua convert/pdf/vector convert/pdf/word convert/pdf/xlsx convert/pdf/xml ' +
  'convert/svg/pdf convert/text-editor/pdf convert/url/pdf convert/vector/pdf ' +
  'docparse/ingest ' +
  'filter/filter-contains-image filter/filter-contains-text filter/filter-file-size filter/filter-page-count ' +
  'filter/filter-page-rotation filter/filter-page-size ' +
  'form/form-detection/detect ' +
  'general/booklet-imposition general/crop general/edit-table-of-contents general/edit-text general/extract-bookmarks ' +
  'general/merge-pdfs general/multi-page-layout general/overlay-pdfs general/pdf-text-editor/encode-charcodes ' +
  'general/pdf-to-single-page general/rearrange-pages general/remove-image-pdf general/remove-pages general/rotate-pdf ' +
  'general/scale-pages general/split-by-size-or-count general/split-for-poster-print general/split-pages ' +
  'general/split-pdf-by-chapters general/split-pdf-by-sections ' +
  'integration/external-api-call integration/purview-apply-label integration/purview-read-label ' +
  'misc/add-attachments misc/add-comments misc/add-image misc/add-page-numbers misc/add-stamp misc/auto-rename ' +
  'misc/auto-rotate-pdf misc/auto-split-pdf misc/batch-process-attachments misc/compress-pdf misc/create-portfolio ' +
  'misc/decompress-pdf misc/delete-attachment misc/extract-attachments misc/extract-image-scans misc/extract-images ' +
  'misc/extract-single-attachment misc/flatten misc/flatten-portfolio misc/list-attachments misc/ocr-pdf ' +
  'misc/remove-blanks misc/rename-attachment misc/repair misc/replace-invert-pdf misc/scanner-effect ' +
  'misc/show-javascript misc/unlock-pdf-forms misc/update-metadata ' +
  'security/accessibility-report security/add-password security/add-watermark security/auto-redact security/cert-sign ' +
  'security/cert-sign/hardware/pkcs11-certificates security/cert-sign/sessions security/cert-sign/validate-certificate ' +
  'security/get-info-on-pdf security/redact security/redact-execute security/remove-cert-sign security/remove-password ' +
  'security/sanitize-pdf security/timestamp-pdf security/validate-compliance security/validate-signature security/verify-pdf'
)
  .split(' ')
  .map((path) => `/api/v1/${path}`);
