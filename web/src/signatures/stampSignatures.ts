// Stamps placed images into the PDF for good: one Stamp annotation per item whose
// appearance is the image, printed, read-only and locked.
import {
  closePdfiumDocument,
  openPdfiumDocument,
  runPdfiumTask,
  savePdfiumDocument,
  type PdfiumEngine,
} from '../engines';
import type { PageBox } from '../engines/pdfium/pageGeometry';
import { readPageBox } from '../engines/pdfium/pageOperations';
import { allocate, copyIn, release, viewOf, withScratch } from '../engines/pdfium/pdfiumMemory';
import { toPdfRect, type PlacementRect } from './pdfRect';

export const STAMP_SUBTYPE = 13;
/** Print + ReadOnly + Locked. */
export const LOCKED_FLAGS = 4 + 64 + 128;
const BGRA = 4;

export interface StampItem {
  id: string;
  pageIndex: number;
  rect: PlacementRect;
  image: DecodedImage;
}

export interface DecodedImage {
  width: number;
  height: number;
  /** RGBA, row after row. */
  data: Uint8ClampedArray;
}

export class StampError extends Error {}

function readWide(engine: PdfiumEngine, annot: number, key: string): string {
  const length = engine.FPDFAnnot_GetStringValue(annot, key, 0, 0);
  if (length <= 2) return '';
  const ptr = allocate(engine, length);
  try {
    engine.FPDFAnnot_GetStringValue(annot, key, ptr, length);
    const bytes = viewOf(engine, ptr, length - 2);
    let text = '';
    for (let index = 0; index + 1 < bytes.length; index += 2)
      text += String.fromCharCode(bytes[index]! | (bytes[index + 1]! << 8));
    return text;
  } finally {
    release(engine, ptr);
  }
}

function writeWide(engine: PdfiumEngine, annot: number, key: string, value: string): void {
  const bytes = new Uint8Array((value.length + 1) * 2);
  for (let index = 0; index < value.length; index++) {
    bytes[index * 2] = value.charCodeAt(index) & 255;
    bytes[index * 2 + 1] = value.charCodeAt(index) >> 8;
  }
  const ptr = copyIn(engine, bytes);
  try {
    engine.FPDFAnnot_SetStringValue(annot, key, ptr);
  } finally {
    release(engine, ptr);
  }
}

/** Locks a Stamp of that name already on the page; answers whether there was one. */
function lockExisting(engine: PdfiumEngine, page: number, id: string): boolean {
  const count = engine.FPDFPage_GetAnnotCount(page);
  for (let index = 0; index < count; index++) {
    const annot = engine.FPDFPage_GetAnnot(page, index);
    if (!annot) continue;
    try {
      if (engine.FPDFAnnot_GetSubtype(annot) === STAMP_SUBTYPE && readWide(engine, annot, 'NM') === id) {
        engine.FPDFAnnot_SetFlags(annot, LOCKED_FLAGS);
        return true;
      }
    } finally {
      engine.FPDFPage_CloseAnnot(annot);
    }
  }
  return false;
}

function makeBitmap(engine: PdfiumEngine, image: DecodedImage): number {
  const bitmap = engine.FPDFBitmap_CreateEx(image.width, image.height, BGRA, 0, 0);
  if (!bitmap) throw new StampError('Could not decode signature image');
  const stride = engine.FPDFBitmap_GetStride(bitmap);
  const target = viewOf(engine, engine.FPDFBitmap_GetBuffer(bitmap), stride * image.height);
  for (let y = 0; y < image.height; y++) {
    for (let x = 0; x < image.width; x++) {
      const from = (y * image.width + x) * 4;
      const to = y * stride + x * 4;
      target[to] = image.data[from + 2]!;
      target[to + 1] = image.data[from + 1]!;
      target[to + 2] = image.data[from]!;
      target[to + 3] = image.data[from + 3]!;
    }
  }
  return bitmap;
}

function createStamp(
  engine: PdfiumEngine,
  documentHandle: number,
  page: number,
  box: PageBox,
  item: StampItem,
) {
  const [left, bottom, right, top] = toPdfRect(box, item.rect);
  const annot = engine.FPDFPage_CreateAnnot(page, STAMP_SUBTYPE);
  if (!annot) throw new StampError('Could not load signature page');
  const index = engine.FPDFPage_GetAnnotCount(page) - 1;
  let ok = false;
  try {
    const placed = withScratch(engine, 4, (ptr) => {
      const heap = engine.pdfium as unknown as { setValue(ptr: number, value: number, type: 'float'): void };
      [left, top, right, bottom].forEach((value, offset) => heap.setValue(ptr + offset * 4, value, 'float'));
      return engine.FPDFAnnot_SetRect(annot, ptr);
    });
    if (!placed) throw new StampError('Signature position is unavailable');
    writeWide(engine, annot, 'NM', item.id);
    const object = engine.FPDFPageObj_NewImageObj(documentHandle);
    if (!object) throw new StampError('Signature image is unavailable');
    let appended = false;
    try {
      const bitmap = makeBitmap(engine, item.image);
      try {
        if (!engine.FPDFImageObj_SetBitmap(0, 0, object, bitmap))
          throw new StampError('Could not decode signature image');
      } finally {
        engine.FPDFBitmap_Destroy(bitmap);
      }
      engine.FPDFImageObj_SetMatrix(object, right - left, 0, 0, top - bottom, left, bottom);
      if (!engine.FPDFAnnot_AppendObject(annot, object))
        throw new StampError('Could not embed signature image');
      appended = true;
    } finally {
      if (!appended) engine.FPDFPageObj_Destroy(object);
    }
    engine.FPDFAnnot_SetFlags(annot, LOCKED_FLAGS);
    ok = true;
  } finally {
    engine.FPDFPage_CloseAnnot(annot);
    if (!ok) engine.FPDFPage_RemoveAnnot(page, index);
  }
}

/** Opens the bytes, stamps or locks every item page by page and answers the saved PDF. */
export function stampSignatures(bytes: Uint8Array, items: readonly StampItem[]): Promise<Uint8Array> {
  return runPdfiumTask((engine) => {
    const document = openPdfiumDocument(engine, bytes);
    try {
      const byPage = new Map<number, StampItem[]>();
      for (const item of items) byPage.set(item.pageIndex, [...(byPage.get(item.pageIndex) ?? []), item]);
      for (const [pageIndex, pageItems] of byPage) {
        const box = readPageBox(document, pageIndex);
        if (!box) throw new StampError('Signature page is unavailable');
        const page = engine.FPDF_LoadPage(document.handle, pageIndex);
        if (!page) throw new StampError('Could not load signature page');
        try {
          for (const item of pageItems) {
            if (!lockExisting(engine, page, item.id)) createStamp(engine, document.handle, page, box, item);
          }
        } finally {
          engine.FPDF_ClosePage(page);
        }
      }
      return savePdfiumDocument(document);
    } finally {
      closePdfiumDocument(document);
    }
  });
}
