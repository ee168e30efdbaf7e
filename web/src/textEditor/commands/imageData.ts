import type { EditorDocument } from '../model/editorDocument';
import type { Matrix } from '../model/geometry';
import { setMatrix } from './runEdit';

/** Decoded pixels, row by row, four bytes (RGBA) each. */
export interface Pixels {
  rgba: Uint8Array | Uint8ClampedArray;
  width: number;
  height: number;
}

const BGRA = 4;

/**
 * A new image object drawn with `matrix`. JPEG bytes are embedded as they are, so the
 * file carries the picture exactly as the user chose it; else the pixels are.
 */
export function newImageObject(
  document: EditorDocument,
  pixels: Pixels | null,
  jpegBytes: Uint8Array | null,
  matrix: Matrix,
): number {
  const engine = document.engine;
  const object = engine.FPDFPageObj_NewImageObj(document.handle);
  if (!object) throw new Error('The engine could not create an image');
  const loaded =
    (jpegBytes && loadJpeg(document, object, jpegBytes)) || (pixels && setPixels(document, object, pixels));
  if (!loaded) {
    engine.FPDFPageObj_Destroy(object);
    throw new Error('The image could not be embedded');
  }
  setMatrix(document, object, matrix);
  return object;
}

/** The engine reads JPEG data through a callback that hands out blocks of the bytes. */
function loadJpeg(document: EditorDocument, object: number, bytes: Uint8Array): boolean {
  const { engine, memory } = document;
  const module = engine.pdfium as unknown as {
    addFunction(fn: (...args: number[]) => number, signature: string): number;
    removeFunction(pointer: number): void;
  };
  const data = memory.copyIn(bytes);
  let callback = 0;
  const access = memory.scratch('file-access', 12);
  try {
    callback = module.addFunction((_param, position, buffer, size) => {
      if (position + size > bytes.length) return 0;
      memory.heap.copyWithin(buffer, data + position, data + position + size);
      return 1;
    }, 'iiiii');
    memory.setU32(access, bytes.length);
    memory.setU32(access + 4, callback);
    memory.setU32(access + 8, 0);
    return engine.FPDFImageObj_LoadJpegFileInline(0, 0, object, access);
  } catch {
    return false;
  } finally {
    if (callback) module.removeFunction(callback);
    memory.free(data);
  }
}

function setPixels(document: EditorDocument, object: number, pixels: Pixels): boolean {
  const { engine, memory } = document;
  const { width, height, rgba } = pixels;
  if (width < 1 || height < 1 || rgba.length < width * height * 4) return false;
  const stride = width * 4;
  const buffer = memory.copyIn(toBgra(rgba, width * height));
  const bitmap = engine.FPDFBitmap_CreateEx(width, height, BGRA, buffer, stride);
  try {
    return bitmap ? engine.FPDFImageObj_SetBitmap(0, 0, object, bitmap) : false;
  } finally {
    if (bitmap) engine.FPDFBitmap_Destroy(bitmap);
    memory.free(buffer);
  }
}

function toBgra(rgba: Uint8Array | Uint8ClampedArray, count: number): Uint8Array {
  const out = new Uint8Array(count * 4);
  for (let i = 0; i < count * 4; i += 4) {
    out[i] = rgba[i + 2] ?? 0;
    out[i + 1] = rgba[i + 1] ?? 0;
    out[i + 2] = rgba[i] ?? 0;
    out[i + 3] = rgba[i + 3] ?? 255;
  }
  return out;
}
