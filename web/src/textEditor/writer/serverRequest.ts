import { apiClient } from '../../server/apiClient';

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

export function bytesToBase64(bytes: Uint8Array): string {
  let binary = '';
  for (let at = 0; at < bytes.length; at += 0x8000)
    binary += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
  return btoa(binary);
}
