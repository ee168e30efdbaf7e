// Turning a file the phone sent into a signature ready to place.
import { imageSize } from '../decodeImage';
import { renderTypedSignature } from '../textImage';
import type { SignatureType } from '../types';
import { readAsDataUrl } from './uploadImage';
import { classifyPhoneFile, decodePhoneText } from './phonePayload';

export interface PhoneSignatureResult {
  type: SignatureType;
  dataUrl: string;
  signerName?: string;
  fontFamily?: string;
}

/** The signature in `file`; null when the file is not one (ignored); throws when it cannot be used. */
export async function readPhoneSignature(file: File): Promise<PhoneSignatureResult | null> {
  const kind = classifyPhoneFile(file);
  if (kind === 'ignored') return null;
  if (kind === 'text') {
    const decoded = decodePhoneText(await file.text());
    if (!decoded) return null;
    const dataUrl = await renderTypedSignature(decoded.text, decoded.fontFamily, decoded.textColor);
    return { type: 'text', dataUrl, signerName: decoded.text, fontFamily: decoded.fontFamily };
  }
  const dataUrl = await readAsDataUrl(file);
  // A picture the browser cannot decode would only fail later, when it is placed or stamped.
  await imageSize(dataUrl);
  return { type: kind === 'photo' ? 'image' : 'canvas', dataUrl };
}
