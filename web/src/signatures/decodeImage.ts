// A data URL as RGBA pixels; SVG drawings are rasterised at twice their size so
// they stay sharp in the page.
import type { DecodedImage } from './stampSignatures';

function loadImage(dataUrl: string): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error('Could not decode signature image'));
    image.src = dataUrl;
  });
}

export async function decodeDataUrl(dataUrl: string): Promise<DecodedImage> {
  const image = await loadImage(dataUrl);
  const factor = dataUrl.startsWith('data:image/svg') ? 2 : 1;
  const width = Math.max(1, Math.round((image.naturalWidth || 100) * factor));
  const height = Math.max(1, Math.round((image.naturalHeight || 50) * factor));
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d');
  if (!context) throw new Error('Could not decode signature image');
  context.drawImage(image, 0, 0, width, height);
  const { data } = context.getImageData(0, 0, width, height);
  canvas.width = 0;
  return { width, height, data };
}

/** The natural size of an image in CSS pixels. */
export async function imageSize(dataUrl: string): Promise<{ width: number; height: number }> {
  const image = await loadImage(dataUrl);
  return { width: image.naturalWidth || 100, height: image.naturalHeight || 50 };
}
