import { bytesToLatin1 } from '../pdfRaw/latin1';
import { saveMessages } from './saveErrors';

/** The reason bytes are not a whole PDF; null when they look like one. */
export function validatePdfBytes(bytes: Uint8Array): string | null {
  if (bytes.length < 256) return saveMessages.tooShort(bytes.length);
  if (bytesToLatin1(bytes.subarray(0, 5)) !== '%PDF-') return saveMessages.noHeader();
  if (!bytesToLatin1(bytes.subarray(Math.max(0, bytes.length - 4096))).includes('%%EOF'))
    return saveMessages.noEof();
  return null;
}

/** The offset of the first byte where `result` differs from `prefix`, or -1 when it begins with all of it. */
export function firstDifference(prefix: Uint8Array, result: Uint8Array): number {
  const n = Math.min(prefix.length, result.length);
  for (let i = 0; i < n; i += 1) if (prefix[i] !== result[i]) return i;
  return result.length < prefix.length ? n : -1;
}
