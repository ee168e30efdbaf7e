// The digital signatures a PDF carries, in document order: their reason and signing
// time, as far as the file states them. Read on the shared PDFium task chain.
import { closePdfiumDocument, openPdfiumDocument, runPdfiumTask } from '../../../engines/pdfium';
import { EngineText } from './engineText';

export interface DocumentSignature {
  reason: string | null;
  /** The PDF date string ("D:2024…"), when the signature states one. */
  time: string | null;
}

const ascii = new TextDecoder('latin1');

export function readSignatures(bytes: Uint8Array): Promise<DocumentSignature[]> {
  return runPdfiumTask((engine) => {
    const document = openPdfiumDocument(engine, bytes);
    const text = new EngineText(engine);
    try {
      const count = engine.FPDF_GetSignatureCount(document.handle);
      const found: DocumentSignature[] = [];
      for (let index = 0; index < count; index += 1) {
        const signature = engine.FPDF_GetSignatureObject(document.handle, index);
        // The engine also counts signature fields nobody has signed: they have no contents.
        if (!signature || engine.FPDFSignatureObj_GetContents(signature, 0, 0) === 0) continue;
        const reason = text.read((buffer, length) =>
          engine.FPDFSignatureObj_GetReason(signature, buffer, length),
        );
        // The time is plain ASCII, terminator included.
        let time = '';
        text.read((buffer, length) => {
          const needed = engine.FPDFSignatureObj_GetTime(signature, buffer, length);
          if (needed > 1 && needed <= length) {
            const heap = (engine.pdfium as unknown as { HEAPU8: Uint8Array }).HEAPU8;
            time = ascii.decode(heap.subarray(buffer, buffer + needed - 1));
          }
          return needed;
        });
        found.push({ reason: reason || null, time: time || null });
      }
      return found;
    } finally {
      text.dispose();
      closePdfiumDocument(document);
    }
  });
}
