// The visible marks a participant puts on a request's document before signing it.
import type { PlacedSignature, SignatureType } from '../../../signatures/types';
import type { WetSignature } from '../requestForms';

/** Marks are uploaded images too, so they are kept smaller than library uploads. */
export const MAX_MARK_UPLOAD_BYTES = 5 * 1024 * 1024;

export interface Mark extends PlacedSignature {
  type: SignatureType;
}

export interface PageSize {
  width: number;
  height: number;
}

/** The marks as the server takes them: points from the page's top-left, pages from 0. */
export function toWetSignatures(marks: readonly Mark[]): WetSignature[] {
  return marks.map((mark) => ({
    type: mark.type,
    data: mark.dataUrl,
    page: mark.pageIndex,
    x: mark.x,
    y: mark.y,
    width: mark.width,
    height: mark.height,
  }));
}

/** A mark dragged by (dx, dy) points, kept whole on its page. */
export function movedMark(mark: Mark, dx: number, dy: number, page: PageSize): Pick<Mark, 'x' | 'y'> {
  const clamp = (value: number, room: number) => Math.min(Math.max(0, value), Math.max(0, room));
  return {
    x: clamp(mark.x + dx, page.width - mark.width),
    y: clamp(mark.y + dy, page.height - mark.height),
  };
}
