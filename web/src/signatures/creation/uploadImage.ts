// Reading an uploaded picture into pixels, processing it and writing it back as a PNG.
import { acceptableUpload, processSignaturePixels, uploadScale, type UploadOptions } from './processUpload';

export const UNREADABLE_IMAGE = 'Could not read that image.';

async function readPixels(file: File) {
  let bitmap: ImageBitmap;
  try {
    bitmap = await createImageBitmap(file);
  } catch {
    throw new Error(UNREADABLE_IMAGE);
  }
  const scale = uploadScale(bitmap.width, bitmap.height);
  const width = Math.max(1, Math.round(bitmap.width * scale));
  const height = Math.max(1, Math.round(bitmap.height * scale));
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d');
  if (!context) throw new Error(UNREADABLE_IMAGE);
  context.drawImage(bitmap, 0, 0, width, height);
  bitmap.close();
  const { data } = context.getImageData(0, 0, width, height);
  return { width, height, data };
}

/** The processed signature as a PNG data URL; failures carry the text to show. */
export async function processUploadedSignature(file: File, options: UploadOptions): Promise<string> {
  if (!acceptableUpload(file)) throw new Error('Choose a PNG, JPG or WebP image up to 10 MB.');
  const result = processSignaturePixels(await readPixels(file), options);
  const canvas = document.createElement('canvas');
  canvas.width = result.width;
  canvas.height = result.height;
  canvas.getContext('2d')?.putImageData(new ImageData(result.data, result.width, result.height), 0, 0);
  return canvas.toDataURL('image/png');
}

/** A file as a data URL, unchanged (the stamp panel keeps an image's own pixels). */
export function readAsDataUrl(file: File): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(new Error(UNREADABLE_IMAGE));
    reader.readAsDataURL(file);
  });
}
