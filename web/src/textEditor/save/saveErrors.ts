import { translate } from '../../i18n/translate';

/** A save that was refused; the workspace file stays as it was. */
export class SaveError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'SaveError';
  }
}

export const saveMessages = {
  pagesFailed: (pages: number[]) =>
    pages.length > 1
      ? translate(
          'pdfTextEditor.save.pagesFailed',
          'Could not apply edits on pages {{pages}}; save aborted so no edits are silently lost.',
          { pages: pages.join(', ') },
        )
      : translate(
          'pdfTextEditor.save.pageFailed',
          'Could not apply edits on page {{pages}}; save aborted so no edits are silently lost.',
          { pages: pages.join(', ') },
        ),
  noIncremental: () =>
    translate(
      'pdfTextEditor.save.noIncremental',
      'This PDF needs a signature-preserving incremental save, but the PDFium build in use has no FPDF_SaveAsCopy entry point; save aborted rather than rewriting the signed revision.',
    ),
  writerFailed: () =>
    translate(
      'pdfTextEditor.save.writerFailed',
      'PDFium could not serialize the edited document; save aborted so the existing file is left untouched.',
    ),
  tooShort: (n: number) =>
    translate(
      'pdfTextEditor.save.tooShort',
      'Save produced {{n}} bytes, which is too short to be a PDF; the file was left untouched.',
      { n },
    ),
  noHeader: () =>
    translate(
      'pdfTextEditor.save.noHeader',
      'Save produced data that does not start with a PDF header; the file was left untouched.',
    ),
  noEof: () =>
    translate(
      'pdfTextEditor.save.noEof',
      'Save produced a PDF with no end-of-file marker, so it is truncated; the file was left untouched.',
    ),
  unreadableXref: () =>
    translate(
      'pdfTextEditor.save.unreadableXref',
      'Save produced a PDF whose cross-reference data cannot be read; the file was left untouched.',
    ),
  signedShorter: () =>
    translate(
      'pdfTextEditor.save.signedShorter',
      'Incremental save is shorter than the file it appends to, so the signed revision was rewritten; the file was left untouched.',
    ),
  signedChanged: (n: number) =>
    translate(
      'pdfTextEditor.save.signedChanged',
      'Incremental save changed byte {{n}} of the original revision, so its signatures would no longer verify; the file was left untouched.',
      { n },
    ),
};
