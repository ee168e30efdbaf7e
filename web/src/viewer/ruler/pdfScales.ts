// The scales a PDF stores for its pages: viewports (/VP) with a measure dictionary and
// their /BBox, else the page's own /Measure.
import {
  PDFArray,
  PDFDict,
  PDFDocument,
  PDFName,
  PDFNumber,
  PDFString,
  PDFHexString,
  type PDFObject,
} from 'pdf-lib';

import type { Scale } from './scale';
import { isUnit, UNIT_SIZE } from './units';

export interface ViewportScale {
  /** [x1, y1, x2, y2] in PDF space, or null for the page's own measure. */
  bbox: [number, number, number, number] | null;
  scale: Scale;
}

function text(value: PDFObject | undefined): string {
  return value instanceof PDFString || value instanceof PDFHexString ? value.decodeText() : '';
}

function scaleOf(measure: PDFDict | undefined): Scale | null {
  if (!measure) return null;
  const axis =
    measure.lookupMaybe(PDFName.of('D'), PDFArray)?.lookup(0) ??
    measure.lookupMaybe(PDFName.of('X'), PDFArray)?.lookup(0);
  if (!(axis instanceof PDFDict)) return null;
  const factor = axis.lookupMaybe(PDFName.of('C'), PDFNumber)?.asNumber();
  const unit = text(axis.lookup(PDFName.of('U')))
    .trim()
    .toLowerCase();
  if (!factor || factor <= 0 || !isUnit(unit)) return null;
  return { factor, ratio: factor / UNIT_SIZE[unit], unit };
}

export async function readPdfScales(bytes: Uint8Array | ArrayBuffer): Promise<ViewportScale[][]> {
  try {
    const document = await PDFDocument.load(bytes, { ignoreEncryption: true, updateMetadata: false });
    return document.getPages().map((page) => {
      const found: ViewportScale[] = [];
      const viewports = page.node.lookupMaybe(PDFName.of('VP'), PDFArray);
      for (let index = 0; index < (viewports?.size() ?? 0); index++) {
        const viewport = viewports!.lookup(index);
        if (!(viewport instanceof PDFDict)) continue;
        const scale = scaleOf(viewport.lookupMaybe(PDFName.of('Measure'), PDFDict));
        const box = viewport.lookupMaybe(PDFName.of('BBox'), PDFArray);
        const numbers = box?.asArray().map((value) => (value instanceof PDFNumber ? value.asNumber() : NaN));
        if (scale && numbers?.length === 4 && numbers.every(Number.isFinite))
          found.push({ bbox: numbers as [number, number, number, number], scale });
      }
      const own = scaleOf(page.node.lookupMaybe(PDFName.of('Measure'), PDFDict));
      if (own) found.push({ bbox: null, scale: own });
      return found;
    });
  } catch (error) {
    console.warn('[Measurement] Failed to extract PDF scales', error);
    return [];
  }
}

function contains(bbox: [number, number, number, number], x: number, y: number): boolean {
  const [x1, y1, x2, y2] = bbox;
  return x >= Math.min(x1, x2) && x <= Math.max(x1, x2) && y >= Math.min(y1, y2) && y <= Math.max(y1, y2);
}

/** The viewport holding both points, else the page's own scale, else the user's, else none. */
export function scaleForLine(
  pageScales: readonly ViewportScale[] | undefined,
  start: { x: number; y: number },
  end: { x: number; y: number },
  userScale: Scale | null,
): Scale | null {
  const scales = pageScales ?? [];
  const viewport = scales.find(
    (entry) => entry.bbox && contains(entry.bbox, start.x, start.y) && contains(entry.bbox, end.x, end.y),
  );
  return viewport?.scale ?? scales.find((entry) => entry.bbox === null)?.scale ?? userScale;
}
