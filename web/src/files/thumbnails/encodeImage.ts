// Encoding pixels or drawn images to data URLs, off screen where the browser can.

export type ImageFormat = 'image/png' | 'image/jpeg';

function blobToDataUrl(blob: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result as string);
    reader.onerror = () => reject(reader.error ?? new Error('The image could not be read'));
    reader.readAsDataURL(blob);
  });
}

type Surface = OffscreenCanvas | HTMLCanvasElement;

function createSurface(width: number, height: number): Surface {
  if (typeof OffscreenCanvas !== 'undefined') return new OffscreenCanvas(width, height);
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  return canvas;
}

function context2d(surface: Surface): OffscreenCanvasRenderingContext2D | CanvasRenderingContext2D {
  const context = surface.getContext('2d') as
    OffscreenCanvasRenderingContext2D | CanvasRenderingContext2D | null;
  if (!context) throw new Error('No 2D canvas context');
  return context;
}

async function encodeSurface(surface: Surface, format: ImageFormat, quality: number): Promise<string> {
  if (surface instanceof HTMLCanvasElement) return surface.toDataURL(format, quality);
  return blobToDataUrl(await surface.convertToBlob({ type: format, quality }));
}

/** Tightly packed RGBA pixels as a data URL. */
export function encodePixels(
  pixels: Uint8ClampedArray<ArrayBuffer>,
  width: number,
  height: number,
  format: ImageFormat = 'image/jpeg',
  quality = 0.8,
): Promise<string> {
  const surface = createSurface(width, height);
  context2d(surface).putImageData(new ImageData(pixels, width, height), 0, 0);
  return encodeSurface(surface, format, quality);
}

/** Draws an image on white at the given size and encodes it. */
export function encodeDrawn(
  image: CanvasImageSource,
  width: number,
  height: number,
  format: ImageFormat = 'image/jpeg',
  quality = 0.8,
): Promise<string> {
  const surface = createSurface(width, height);
  const context = context2d(surface);
  context.fillStyle = '#ffffff';
  context.fillRect(0, 0, width, height);
  context.imageSmoothingQuality = 'high';
  context.drawImage(image, 0, 0, width, height);
  return encodeSurface(surface, format, quality);
}

export { blobToDataUrl };
