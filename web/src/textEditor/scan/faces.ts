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

const embedders = new Map<ScanFace, StandardFontEmbedder>();
const FONT_NAMES: Record<ScanFace, StandardFonts> = {
  Helvetica: StandardFonts.Helvetica,
  'Times-Roman': StandardFonts.TimesRoman,
  Courier: StandardFonts.Courier,
};

/** Advance width of a text in one of the faces, from the faces' own metrics. */
export function faceWidth(face: ScanFace, text: string, size: number): number {
  let embedder = embedders.get(face);
  if (!embedder) {
    embedder = StandardFontEmbedder.for(
      FONT_NAMES[face] as unknown as Parameters<typeof StandardFontEmbedder.for>[0],
    );
    embedders.set(face, embedder);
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
