// A picture from the phone, or an image page of the page editor, as a one-page PDF.
import {
  closePdfiumDocument,
  createEmptyDocument,
  runPdfiumTask,
  savePdfiumDocument,
  type PdfiumEngine,
} from '../engines';
import { viewOf } from '../engines/pdfium/pdfiumMemory';
import { pdfNameFor, placeImage, reducedSize, type PageFormat, type Placement } from './imagePlacement';

const BGRA = 4;
const REDUCED_QUALITY = 0.9;

export interface ImagePixels {
  width: number;
  height: number;
  /** RGBA, row after row. */
  data: Uint8ClampedArray;
}

export interface ImageToPdfOptions {
  format?: PageFormat;
  stretch?: boolean;
  resolution?: 'full' | 'reduced';
}

export class ImageToPdfError extends Error {
  constructor(message: string) {
    super(`Failed to convert image to PDF: ${message}`);
    this.name = 'ImageToPdfError';
  }
}

/** PDFium keeps blue first; the bytes are swapped once and copied a row at a time. */
function fillBitmap(engine: PdfiumEngine, image: ImagePixels): number {
  const bitmap = engine.FPDFBitmap_CreateEx(image.width, image.height, BGRA, 0, 0);
  if (!bitmap) throw new Error('the image is too large');
  const stride = engine.FPDFBitmap_GetStride(bitmap);
  const swapped = new Uint8Array(image.data);
  for (let at = 0; at < swapped.length; at += 4) {
    const red = swapped[at]!;
    swapped[at] = swapped[at + 2]!;
    swapped[at + 2] = red;
  }
  const target = viewOf(engine, engine.FPDFBitmap_GetBuffer(bitmap), stride * image.height);
  const row = image.width * 4;
  for (let y = 0; y < image.height; y++) target.set(swapped.subarray(y * row, (y + 1) * row), y * stride);
  return bitmap;
}

/** One page of the placement's size with the pixels drawn where it says; answers the saved PDF. */
export function pixelsToPdf(engine: PdfiumEngine, image: ImagePixels, placement: Placement): Uint8Array {
  if (image.width <= 0 || image.height <= 0) throw new ImageToPdfError('the image has no pixels');
  const document = createEmptyDocument(engine);
  try {
    const page = engine.FPDFPage_New(document.handle, 0, placement.page.width, placement.page.height);
    if (!page) throw new ImageToPdfError('could not create the page');
    try {
      const object = engine.FPDFPageObj_NewImageObj(document.handle);
      if (!object) throw new ImageToPdfError('could not create the image object');
      let inserted = false;
      try {
        const bitmap = fillBitmap(engine, image);
        try {
          if (!engine.FPDFImageObj_SetBitmap(0, 0, object, bitmap))
            throw new ImageToPdfError('could not set the bitmap');
        } finally {
          engine.FPDFBitmap_Destroy(bitmap);
        }
        const { x, y, width, height } = placement.image;
        engine.FPDFImageObj_SetMatrix(object, width, 0, 0, height, x, y);
        engine.FPDFPage_InsertObject(page, object);
        inserted = true;
      } finally {
        if (!inserted) engine.FPDFPageObj_Destroy(object);
      }
      if (!engine.FPDFPage_GenerateContent(page)) throw new ImageToPdfError('could not write the page');
    } finally {
      engine.FPDF_ClosePage(page);
    }
    return savePdfiumDocument(document);
  } catch (error) {
    if (error instanceof ImageToPdfError) throw error;
    throw new ImageToPdfError(error instanceof Error ? error.message : String(error));
  } finally {
    closePdfiumDocument(document);
  }
}

function canvasOf(width: number, height: number): HTMLCanvasElement {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  return canvas;
}

async function decodeBitmap(image: Blob): Promise<ImageBitmap> {
  try {
    return await createImageBitmap(image);
  } catch {
    throw new ImageToPdfError('the image could not be decoded');
  }
}

/** The longer side at most 1200 px, in the image's own type; smaller images stay as they are. */
export async function reduceImage(image: File): Promise<File> {
  const bitmap = await decodeBitmap(image);
  try {
    const size = reducedSize(bitmap.width, bitmap.height);
    if (size.width === bitmap.width && size.height === bitmap.height) return image;
    const canvas = canvasOf(size.width, size.height);
    canvas.getContext('2d')!.drawImage(bitmap, 0, 0, size.width, size.height);
    const blob = await new Promise<Blob | null>((resolve) =>
      canvas.toBlob(resolve, image.type || 'image/jpeg', REDUCED_QUALITY),
    );
    if (!blob) return image;
    return new File([blob], image.name, { type: blob.type, lastModified: image.lastModified });
  } finally {
    bitmap.close();
  }
}

async function readPixels(image: Blob): Promise<ImagePixels> {
  const bitmap = await decodeBitmap(image);
  try {
    const canvas = canvasOf(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    if (!context) throw new ImageToPdfError('no drawing surface');
    context.drawImage(bitmap, 0, 0);
    const { data } = context.getImageData(0, 0, bitmap.width, bitmap.height);
    return { width: bitmap.width, height: bitmap.height, data };
  } finally {
    bitmap.close();
  }
}

/** The image as a one-page PDF named after it; throws "Failed to convert image to PDF: …". */
export async function convertImageToPdf(image: File, options: ImageToPdfOptions = {}): Promise<File> {
  const source = options.resolution === 'reduced' ? await reduceImage(image) : image;
  const pixels = await readPixels(source);
  const placement = placeImage(pixels.width, pixels.height, options.format, options.stretch ?? false);
  const bytes = await runPdfiumTask((engine) => pixelsToPdf(engine, pixels, placement));
  return new File([bytes as Uint8Array<ArrayBuffer>], pdfNameFor(image.name), {
    type: 'application/pdf',
    lastModified: Date.now(),
  });
}
