// The early password check run when a PDF is added: cheap byte checks first, PDF.js
// only when the marker is there and the file is small enough to parse.
import { readFileBytes } from './byteCache';
import { fileHasEncryptMarker } from '../lib/encryptMarker';
import { pdfDocumentManager, PdfOpenTimeout, type PdfDocumentManager } from './pdfjs/PdfDocumentManager';

export const LARGE_PDF_PARSE_LIMIT = 104_857_600;
export const PASSWORD_CHECK_TIMEOUT_MS = 30_000;

export interface PasswordCheckDeps {
  manager: Pick<PdfDocumentManager, 'createDocument' | 'destroyDocument'>;
  readBytes: (file: File) => Promise<ArrayBuffer>;
}

const pageDeps: PasswordCheckDeps = { manager: pdfDocumentManager, readBytes: readFileBytes };

function mentionsPassword(error: unknown): boolean {
  const message = error instanceof Error ? error.message : String(error);
  return /password|encrypted/i.test(message);
}

/**
 * Whether a PDF is known to need a password. A parse that times out is not taken as
 * protection: a slow but readable file would otherwise lose its pages; a truly
 * protected one is still caught when PDFium fails to open it later.
 */
export async function isPdfPasswordProtected(
  file: File,
  deps: PasswordCheckDeps = pageDeps,
): Promise<boolean> {
  if (!(await fileHasEncryptMarker(file))) return false;
  if (file.size >= LARGE_PDF_PARSE_LIMIT) return true;
  try {
    const document = await deps.manager.createDocument(await deps.readBytes(file), {
      openTimeoutMs: PASSWORD_CHECK_TIMEOUT_MS,
    });
    await deps.manager.destroyDocument(document);
    return false;
  } catch (error) {
    if (error instanceof PdfOpenTimeout) {
      console.warn(`[passwordCheck] ${file.name} did not open in time; not treated as protected`);
      return false;
    }
    return mentionsPassword(error);
  }
}
