// Encoding pixels or drawn images to data URLs, off screen where the browser can.
import { pixelContext } from '../../lib/pixelCanvas';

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

/** `now`: a page canvas where there is a page, whose encoding happens before it returns. */
function createSurface(width: number, height: number, now = false): Surface {
  const element = now && typeof document !== 'undefined';
  if (!element && typeof OffscreenCanvas !== 'undefined') return new OffscreenCanvas(width, height);
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  return canvas;
}

function context2d(surface: Surface): OffscreenCanvasRenderingContext2D | CanvasRenderingContext2D {
  const context = pixelContext(surface);
  if (!context) throw new Error('No 2D canvas context');
  return context;
}

async function encodeSurface(surface: Surface, format: ImageFormat, quality: number): Promise<string> {
  // A worker has no page canvases (nor their class) to test against.
  if (!('convertToBlob' in surface)) return surface.toDataURL(format, quality);
  return blobToDataUrl(await surface.convertToBlob({ type: format, quality }));
}

type Context2d = OffscreenCanvasRenderingContext2D | CanvasRenderingContext2D;

function drawAndEncode(
  width: number,
  height: number,
  draw: (context: Context2d) => void,
  format: ImageFormat,
  quality: number,
  now = false,
): Promise<string> {
  const surface = createSurface(width, height, now);
  draw(context2d(surface));
  return encodeSurface(surface, format, quality);
}

/**
 * Tightly packed RGBA pixels as a data URL. The off-screen canvas leaves the encoding to
 * the browser's idle time, which a page busy drawing (a view opening) can hold back for
 * hundreds of milliseconds a picture; `now` encodes on a page canvas before returning,
 * for pictures someone is waiting to see.
 */
export function encodePixels(
  pixels: Uint8ClampedArray<ArrayBuffer>,
  width: number,
  height: number,
  format: ImageFormat = 'image/jpeg',
  quality = 0.8,
  now = false,
): Promise<string> {
  const draw = (context: Context2d) => context.putImageData(new ImageData(pixels, width, height), 0, 0);
  return drawAndEncode(width, height, draw, format, quality, now);
}

/** Draws an image on white at the given size and encodes it. */
export function encodeDrawn(
  image: CanvasImageSource,
  width: number,
  height: number,
  format: ImageFormat = 'image/jpeg',
  quality = 0.8,
): Promise<string> {
  const draw = (context: Context2d) => {
    context.fillStyle = '#ffffff';
    context.fillRect(0, 0, width, height);
    context.imageSmoothingQuality = 'high';
    context.drawImage(image, 0, 0, width, height);
  };
  return drawAndEncode(width, height, draw, format, quality);
}

export { blobToDataUrl };
