import { StandardFontEmbedder, StandardFonts } from 'pdf-lib';

export type ScanFace = 'Helvetica' | 'Times-Roman' | 'Courier';

/** Heights per 1,000 units of size: a typed word is sized from the scan's by these. */
export interface FaceMetrics {
  bold: string;
  cap: number;
  ascender: number;
  xHeight: number;
}

export const FACES: Record<ScanFace, FaceMetrics> = {
  Helvetica: { bold: 'Helvetica-Bold', cap: 718, ascender: 718, xHeight: 523 },
  'Times-Roman': { bold: 'Times-Bold', cap: 662, ascender: 683, xHeight: 450 },
  Courier: { bold: 'Courier-Bold', cap: 562, ascender: 629, xHeight: 426 },
};

export const SCAN_FACES = Object.keys(FACES) as ScanFace[];

const embedders = new Map<string, StandardFontEmbedder>();
const FONT_NAMES: Record<ScanFace, [StandardFonts, StandardFonts]> = {
  Helvetica: [StandardFonts.Helvetica, StandardFonts.HelveticaBold],
  'Times-Roman': [StandardFonts.TimesRoman, StandardFonts.TimesRomanBold],
  Courier: [StandardFonts.Courier, StandardFonts.CourierBold],
};

/** The built-in font name a face is drawn with, in its regular or bold weight. */
export const faceName = (face: ScanFace, bold: boolean): string => (bold ? FACES[face].bold : face);

/** Advance width of a text in one of the faces, from the faces' own metrics. */
export function faceWidth(face: ScanFace, text: string, size: number, bold = false): number {
  const name = FONT_NAMES[face][bold ? 1 : 0];
  let embedder = embedders.get(name);
  if (!embedder) {
    embedder = StandardFontEmbedder.for(name as unknown as Parameters<typeof StandardFontEmbedder.for>[0]);
    embedders.set(name, embedder);
  }
  // The faces carry Latin-1 only; anything else measures as a typical letter.
  const measurable = [...text].map((c) => (c.charCodeAt(0) < 256 ? c : 'n')).join('');
  return embedder.widthOfTextAtSize(measurable, size);
}

/** The height above the baseline that the letters of a word reach, per unit of size. */
export function reachOf(face: ScanFace, word: string): number {
  const metrics = FACES[face];
  if (/[A-Z0-9]/.test(word)) return metrics.cap / 1000;
  if (/[bdfhklt]/.test(word)) return metrics.ascender / 1000;
  return metrics.xHeight / 1000;
}

/** Typed words are stretched to the scan's widths, but never beyond what still reads as the face. */
export const clampStretch = (stretch: number): number => Math.min(1.35, Math.max(0.7, stretch));
