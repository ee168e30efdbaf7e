// From the placement layer's top-left page coordinates to PDF space.

import type { PageBox } from '../engines/pdfium/pageGeometry';

export interface PlacementRect {
  x: number;
  y: number;
  width?: number;
  height?: number;
}

export const INVALID_SIGNATURE_SIZE = 'Invalid signature size';

/**
 * Left, bottom, right, top of the stamp in PDF space. Missing sizes default to
 * 100 × 50; a size that is not positive is refused.
 */
export function toPdfRect(box: PageBox, rect: PlacementRect): [number, number, number, number] {
  const width = rect.width ?? 100;
  const height = rect.height ?? 50;
  if (!(width > 0) || !(height > 0)) throw new Error(INVALID_SIGNATURE_SIZE);
  const boxHeight = box.top - box.bottom;
  const left = box.left + rect.x;
  const bottom = box.bottom + boxHeight - rect.y - height;
  return [left, bottom, left + width, bottom + height];
}
