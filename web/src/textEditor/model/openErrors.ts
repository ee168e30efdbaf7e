/** The engine's reasons for refusing to open a document (FPDF_GetLastError). */
const ENGINE_ERRORS: Record<number, string> = {
  1: 'Unknown error',
  2: 'File not found or could not be opened',
  3: 'File not in PDF format or corrupted',
  4: 'Password required or incorrect password',
  5: 'Unsupported security scheme',
  6: 'Page not found or content error',
};

export const PASSWORD_ERROR = 4;

/** The engine refused the document; `code` is the engine's error number. */
export class EditorOpenError extends Error {
  readonly code: number;
  constructor(code: number) {
    super(ENGINE_ERRORS[code] ?? ENGINE_ERRORS[1]);
    this.name = 'EditorOpenError';
    this.code = code;
  }

  get isPasswordError(): boolean {
    return this.code === PASSWORD_ERROR;
  }
}
