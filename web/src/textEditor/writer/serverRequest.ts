import { apiClient } from '../../server/apiClient';
import { bytesToLatin1 } from '../pdfRaw/latin1';

export const ENCODE_CHARCODES_PATH = '/api/v1/general/pdf-text-editor/encode-charcodes';

export interface CharcodeRequest {
  pdfBase64: string;
  pageIndex: number;
  locatorChar: string;
  fontName: string;
  fontSha256?: string;
  text: string;
}

export interface CharcodeAnswer {
  charcodes: unknown[];
  missing: string[];
}

/** Asks the server for codes; null on any failure (transport, status or an "error" in the answer). */
export type CharcodeRequester = (request: CharcodeRequest) => Promise<CharcodeAnswer | null>;

/** The server road: quiet on failure, no sign-in redirect, since a miss only means a fallback glyph. */
export const requestCharcodesFromServer: CharcodeRequester = async (request) => {
  try {
    const response = await apiClient.post(ENCODE_CHARCODES_PATH, request, {
      suppressErrorToast: true,
      skipAuthRedirect: true,
    });
    const data = response.data as { charcodes?: unknown; missing?: unknown; error?: unknown } | null;
    if (!data || data.error) return null;
    return {
      charcodes: Array.isArray(data.charcodes) ? data.charcodes : [],
      missing: Array.isArray(data.missing) ? data.missing.map(String) : [],
    };
  } catch {
    return null;
  }
};

/**
 * Every byte of a whole saved document as base64: made text by the platform's decoder,
 * not by passing bytes as call arguments, which cost a save's worth of time and garbage
 * beside the keystroke that asked for codes.
 */
export function bytesToBase64(bytes: Uint8Array): string {
  return btoa(bytesToLatin1(bytes));
}
