// Pure rules for PDFium page rotation and page boxes.

export interface PageBox {
  left: number;
  bottom: number;
  right: number;
  top: number;
}

/** Degrees to PDFium quarter turns: 90 → 1, 180 → 2, 270 → 3, anything else → 0. */
export function rotationToQuarterTurns(degrees: number): 0 | 1 | 2 | 3 {
  const normalised = (((Math.trunc(degrees) % 360) + 360) % 360) as number;
  switch (normalised) {
    case 90:
      return 1;
    case 180:
      return 2;
    case 270:
      return 3;
    default:
      return 0;
  }
}

/** A raw box with its corners ordered; null when narrower or lower than 0.01 pt. */
export function normaliseBox(x1: number, y1: number, x2: number, y2: number): PageBox | null {
  const box = {
    left: Math.min(x1, x2),
    bottom: Math.min(y1, y2),
    right: Math.max(x1, x2),
    top: Math.max(y1, y2),
  };
  if (box.right - box.left < 0.01 || box.top - box.bottom < 0.01) return null;
  return box;
}

/** The crop box, else the media box, else the page's own size from the origin. */
export function choosePageBox(
  cropBox: PageBox | null,
  mediaBox: PageBox | null,
  width: number,
  height: number,
): PageBox {
  return cropBox ?? mediaBox ?? { left: 0, bottom: 0, right: width, top: height };
}
