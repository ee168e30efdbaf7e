export type PageFormat = 'A4' | 'letter' | 'keep';

export const A4_POINTS = { width: 595.276, height: 841.89 };
export const LETTER_POINTS = { width: 612, height: 792 };
export const REDUCED_LONG_SIDE = 1200;

export interface Placement {
  page: { width: number; height: number };
  /** Where the image sits on the page, in points from the bottom left. */
  image: { x: number; y: number; width: number; height: number };
}

/** The size a "reduced" upload is scaled to: the longer side at most 1200 px; smaller images stay. */
export function reducedSize(width: number, height: number): { width: number; height: number } {
  const longer = Math.max(width, height);
  if (longer <= REDUCED_LONG_SIDE) return { width, height };
  const scale = REDUCED_LONG_SIDE / longer;
  return { width: Math.round(width * scale), height: Math.round(height * scale) };
}

/**
 * The page for an image and where the image goes on it: its own size for
 * "keep", else a sheet turned to the image's orientation, the image stretched
 * over it or scaled to fit and centred.
 */
export function placeImage(
  width: number,
  height: number,
  format: PageFormat | undefined,
  stretch: boolean,
): Placement {
  if (format === 'keep') {
    return { page: { width, height }, image: { x: 0, y: 0, width, height } };
  }
  const sheet = format === 'letter' ? LETTER_POINTS : A4_POINTS;
  const landscape = width > height;
  const page = landscape
    ? { width: Math.max(sheet.width, sheet.height), height: Math.min(sheet.width, sheet.height) }
    : { width: sheet.width, height: sheet.height };
  if (stretch) return { page, image: { x: 0, y: 0, width: page.width, height: page.height } };
  const scale = Math.min(page.width / width, page.height / height);
  const drawn = { width: width * scale, height: height * scale };
  return {
    page,
    image: { x: (page.width - drawn.width) / 2, y: (page.height - drawn.height) / 2, ...drawn },
  };
}

/** The PDF's name: the image's with its extension replaced. */
export function pdfNameFor(imageName: string): string {
  const dot = imageName.lastIndexOf('.');
  return `${dot > 0 ? imageName.slice(0, dot) : imageName}.pdf`;
}
