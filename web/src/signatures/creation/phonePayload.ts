// What a phone sends for a signature: typed text as JSON, or a picture.
import type { SignatureType } from '../types';

export const STAMP_FONTS = ['Helvetica', 'Times-Roman', 'Courier', 'Arial', 'Georgia'] as const;
const MAX_PHONE_TEXT = 200;

export type PhoneSignature =
  | { kind: 'text'; text: string; fontFamily: string; textColor: string }
  | { kind: 'image'; type: SignatureType; photo: boolean; file: File }
  | { kind: 'ignored' };

/** Decodes typed text; null (with a log line) when the payload is malformed. */
export function decodePhoneText(
  json: string,
): { text: string; fontFamily: string; textColor: string } | null {
  try {
    const value = JSON.parse(json) as Record<string, unknown>;
    if (!value || typeof value.text !== 'string' || value.text.trim() === '') throw new Error('no text');
    const font = typeof value.fontFamily === 'string' ? value.fontFamily : '';
    const colour =
      typeof value.textColor === 'string'
        ? value.textColor
        : typeof value.color === 'string'
          ? value.color
          : '';
    return {
      text: value.text.trim().slice(0, MAX_PHONE_TEXT),
      fontFamily: (STAMP_FONTS as readonly string[]).includes(font) ? font : 'Helvetica',
      textColor: /^#[0-9a-f]{6}$/i.test(colour) ? colour : '#000000',
    };
  } catch {
    console.warn('[MobileSignature] Ignoring malformed text payload');
    return null;
  }
}

/** What a received file is: text by its name and JSON type, a drawing or a photo by its image type. */
export function classifyPhoneFile(file: {
  name: string;
  type: string;
}): 'text' | 'drawing' | 'photo' | 'ignored' {
  const name = file.name.toLowerCase();
  if (name.startsWith('signature-text') && (file.type === 'application/json' || name.endsWith('.json')))
    return 'text';
  if (file.type.startsWith('image/')) return name.startsWith('signature-photo') ? 'photo' : 'drawing';
  return 'ignored';
}
