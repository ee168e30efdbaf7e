import { encodeDrawn } from './encodeImage';
import { readImageSize, type ImageSize } from './imageHeader';

export const IMAGE_THUMBNAIL_SIDE = 320;

/** Target size for a longest side: never larger than the image, never below one pixel. */
export function thumbnailSize(size: ImageSize, side: number): ImageSize {
  const factor = Math.min(1, side / Math.max(size.width, size.height));
  return {
    width: Math.max(1, Math.round(size.width * factor)),
    height: Math.max(1, Math.round(size.height * factor)),
  };
}

function loadImageElement(file: Blob): Promise<{ image: HTMLImageElement; release: () => void }> {
  const url = URL.createObjectURL(file);
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.decoding = 'async';
    image.onload = () => resolve({ image, release: () => URL.revokeObjectURL(url) });
    image.onerror = () => {
      URL.revokeObjectURL(url);
      reject(new Error('The image could not be decoded'));
    };
    image.src = url;
  });
}

/** Decodes at the target size with the file's own orientation; an image element where bitmaps cannot resize. */
async function drawAtSize(file: Blob, target: ImageSize): Promise<string> {
  let bitmap: ImageBitmap | null = null;
  try {
    bitmap = await createImageBitmap(file, {
      resizeWidth: target.width,
      resizeHeight: target.height,
      resizeQuality: 'high',
      imageOrientation: 'from-image',
    });
  } catch {
    bitmap = null;
  }
  if (bitmap && bitmap.width === target.width && bitmap.height === target.height) {
    try {
      return await encodeDrawn(bitmap, target.width, target.height);
    } finally {
      bitmap.close();
    }
  }
  bitmap?.close();
  const { image, release } = await loadImageElement(file);
  try {
    return await encodeDrawn(image, target.width, target.height);
  } finally {
    release();
  }
}

/** A JPEG data URL of the image whose longest side is at most `side` pixels. */
export async function generateImageThumbnail(file: Blob, side = IMAGE_THUMBNAIL_SIDE): Promise<string> {
  const size = await readImageSize(file);
  if (!size) throw new Error('image dimensions unavailable');
  return drawAtSize(file, thumbnailSize(size, side));
}
