const MESSAGES: Record<number, string> = {
  1: 'Could not open the PDF (unknown error).',
  2: 'This file is not a valid PDF or is corrupted.',
  3: 'The PDF file is corrupted and could not be read.',
  4: 'This PDF is password-protected.',
  5: 'This PDF uses an unsupported security scheme.',
  6: 'A page in this PDF could not be loaded.',
};

/** PDFium's last-error code for a failed open. */
export const PDFIUM_ERROR_PASSWORD = 4;

export function pdfiumOpenErrorMessage(code: number): string {
  return MESSAGES[code] ?? `Could not open the PDF (error ${code}).`;
}

/** A document PDFium could not open, with the engine's error code. */
export class PdfiumOpenError extends Error {
  readonly code: number;

  constructor(code: number) {
    super(pdfiumOpenErrorMessage(code));
    this.name = 'PdfiumOpenError';
    this.code = code;
  }
}

export function isPasswordError(error: unknown): boolean {
  return error instanceof PdfiumOpenError && error.code === PDFIUM_ERROR_PASSWORD;
}
