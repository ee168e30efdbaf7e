import { engineHeaps } from '../engine/memory';
import type { EditorDocument } from '../model/editorDocument';
import type { PageModel } from '../model/pageModel';
import type { Colour } from '../model/types';
import type { PixelPatch } from './record';
import { boxBlur } from './pixelMath';
import { luma, renderRegion, type PageRect } from './region';

const PATCH_SCALE = 4;
const BGRA = 4;
/** Pixels fainter than this against the paper are left out, so the patch carries no paper. */
const FAINTEST = 0.04;

/**
 * Cuts a word's ink out of the page as it stands, its paper made transparent; blurred
 * first by a box of the given radius in pixels, so drawn type gets a scan's soft edges.
 */
export function cutPatch(
  document: EditorDocument,
  page: PageModel,
  rect: PageRect,
  background: Colour,
  blur = 0,
): PixelPatch | null {
  const region = renderRegion(document, page, rect, PATCH_SCALE);
  if (!region) return null;
  const pixels = blurChannels(region.pixels, region.width, region.height, blur);
  const paper = Math.max(1, 0.299 * background.r + 0.587 * background.g + 0.114 * background.b);
  const out = new Uint8ClampedArray(pixels.length);
  for (let at = 0; at < pixels.length; at += 4) {
    const alpha = Math.min(1, Math.max(0, (paper - luma(pixels, at)) / paper));
    if (alpha < FAINTEST) continue;
    // The pixel is ink blended over paper; taking the paper out keeps the ink's colour.
    const unblend = (value: number, behind: number) => (value - (1 - alpha) * behind) / alpha;
    out[at] = unblend(pixels[at] ?? 0, background.r);
    out[at + 1] = unblend(pixels[at + 1] ?? 0, background.g);
    out[at + 2] = unblend(pixels[at + 2] ?? 0, background.b);
    out[at + 3] = Math.round(alpha * 255);
  }
  return { pixels: out, width: region.width, height: region.height, scale: PATCH_SCALE };
}

function blurChannels(pixels: Uint8ClampedArray, width: number, height: number, radius: number) {
  if (radius <= 0) return pixels;
  const out = new Uint8ClampedArray(pixels.length);
  for (let channel = 0; channel < 3; channel += 1) {
    const plane = new Float32Array(width * height);
    for (let i = 0; i < plane.length; i += 1) plane[i] = pixels[i * 4 + channel] as number;
    const blurred = boxBlur(plane, width, height, radius);
    for (let i = 0; i < plane.length; i += 1) out[i * 4 + channel] = blurred[i] as number;
  }
  for (let i = 3; i < out.length; i += 4) out[i] = 255;
  return out;
}

/** Places a patch on the page with its bottom-left corner at (x, y); 0 when the engine refused. */
export function placePatch(
  document: EditorDocument,
  page: PageModel,
  patch: PixelPatch,
  x: number,
  y: number,
): number {
  const { engine } = document;
  const object = engine.FPDFPageObj_NewImageObj(document.handle);
  if (!object) return 0;
  const bitmap = engine.FPDFBitmap_CreateEx(patch.width, patch.height, BGRA, 0, 0);
  if (!bitmap) {
    engine.FPDFPageObj_Destroy(object);
    return 0;
  }
  try {
    const stride = engine.FPDFBitmap_GetStride(bitmap);
    const heap = engineHeaps(engine).HEAPU8;
    const buffer = engine.FPDFBitmap_GetBuffer(bitmap);
    for (let row = 0; row < patch.height; row += 1)
      for (let column = 0; column < patch.width; column += 1) {
        const from = (row * patch.width + column) * 4;
        const to = buffer + row * stride + column * 4;
        heap[to] = patch.pixels[from + 2] ?? 0;
        heap[to + 1] = patch.pixels[from + 1] ?? 0;
        heap[to + 2] = patch.pixels[from] ?? 0;
        heap[to + 3] = patch.pixels[from + 3] ?? 0;
      }
    if (!engine.FPDFImageObj_SetBitmap(0, 0, object, bitmap)) {
      engine.FPDFPageObj_Destroy(object);
      return 0;
    }
  } finally {
    engine.FPDFBitmap_Destroy(bitmap);
  }
  engine.FPDFImageObj_SetMatrix(object, patch.width / patch.scale, 0, 0, patch.height / patch.scale, x, y);
  engine.FPDFPage_InsertObject(page.handle, object);
  return object;
}
