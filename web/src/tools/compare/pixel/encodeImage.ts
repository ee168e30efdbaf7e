// Page images are kept encoded: the first of WebP and JPEG the browser really produces
// (WebKitGTK answers a WebP request with PNG), else PNG. Chosen once per thread.
const QUALITY = 0.85;
let chosenType: string | null = null;

export type ConvertCanvas = (type: string, quality: number) => Promise<Blob>;

export async function encodeWith(convert: ConvertCanvas): Promise<Blob> {
  if (chosenType) return convert(chosenType, QUALITY);
  for (const type of ['image/webp', 'image/jpeg']) {
    const blob = await convert(type, QUALITY);
    if (blob.type === type) {
      chosenType = type;
      return blob;
    }
  }
  chosenType = 'image/png';
  return convert(chosenType, QUALITY);
}

export function canvasContext(width: number, height: number): OffscreenCanvasRenderingContext2D {
  if (typeof OffscreenCanvas === 'undefined') throw new Error('NO_CANVAS');
  const context = new OffscreenCanvas(width, height).getContext('2d', { willReadFrequently: true });
  if (!context) throw new Error('NO_CANVAS');
  return context;
}

/** RGBA bytes as an encoded image. */
export async function encodeImage(pixels: Uint8ClampedArray, width: number, height: number): Promise<Blob> {
  const context = canvasContext(width, height);
  context.putImageData(new ImageData(pixels as Uint8ClampedArray<ArrayBuffer>, width, height), 0, 0);
  const canvas = context.canvas;
  try {
    return await encodeWith((type, quality) => canvas.convertToBlob({ type, quality }));
  } finally {
    canvas.width = canvas.height = 0;
  }
}
