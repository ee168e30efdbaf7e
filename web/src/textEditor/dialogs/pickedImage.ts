import { translate } from '../../i18n/translate';
import type { Pixels } from '../commands/imageData';

export interface PickedImage {
  pixels: Pixels;
  /** The file's own bytes, when it is a JPEG the page can show as it is. */
  jpegBytes: Uint8Array | null;
}

const isJpeg = (bytes: Uint8Array) => bytes[0] === 0xff && bytes[1] === 0xd8;

/** The EXIF orientation of a JPEG (1 to 8), or null when it carries none. */
export function jpegOrientation(bytes: Uint8Array): number | null {
  if (!isJpeg(bytes)) return null;
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let at = 2;
  while (at + 4 <= bytes.length && bytes[at] === 0xff) {
    const marker = bytes[at + 1]!;
    if (marker === 0xda || marker === 0xd9) return null;
    const length = view.getUint16(at + 2);
    const body = at + 4;
    if (marker === 0xe1 && body + 14 <= bytes.length && view.getUint32(body) === 0x45786966) {
      const tiff = body + 6;
      const little = view.getUint16(tiff) === 0x4949;
      const u16 = (offset: number) => view.getUint16(offset, little);
      const ifd = tiff + view.getUint32(tiff + 4, little);
      if (ifd + 2 > bytes.length) return null;
      const entries = u16(ifd);
      for (let i = 0; i < entries; i += 1) {
        const entry = ifd + 2 + i * 12;
        if (entry + 12 > bytes.length) return null;
        if (u16(entry) === 0x0112) {
          const value = u16(entry + 8);
          return value >= 1 && value <= 8 ? value : null;
        }
      }
      return null;
    }
    at = body + length - 2;
  }
  return null;
}

/**
 * Decodes a picked image to pixels, upright as its EXIF says. A JPEG that needs no
 * turning also keeps its bytes, so the page embeds the picture unchanged.
 */
export async function decodePickedImage(file: Blob): Promise<PickedImage> {
  const bytes = new Uint8Array(await file.arrayBuffer());
  let bitmap: ImageBitmap;
  try {
    bitmap = await createImageBitmap(new Blob([bytes], { type: file.type }), {
      imageOrientation: 'from-image',
    });
  } catch {
    throw new Error(translate('pdfTextEditor.image.decodeFailed', 'Could not decode the selected image.'));
  }
  try {
    const canvas = document.createElement('canvas');
    canvas.width = bitmap.width;
    canvas.height = bitmap.height;
    const context = canvas.getContext('2d');
    if (!context) throw new Error(translate('pdfTextEditor.image.noCanvas', 'Canvas 2D context unavailable'));
    context.drawImage(bitmap, 0, 0);
    const data = context.getImageData(0, 0, bitmap.width, bitmap.height);
    const orientation = jpegOrientation(bytes);
    return {
      pixels: { rgba: data.data, width: data.width, height: data.height },
      jpegBytes: isJpeg(bytes) && (orientation === null || orientation === 1) ? bytes : null,
    };
  } finally {
    bitmap.close();
  }
}

/** Asks the user for an image file; null when they chose none. */
export function pickImageFile(): Promise<File | null> {
  return new Promise((resolve) => {
    const input = document.createElement('input');
    input.type = 'file';
    input.accept = 'image/*';
    input.addEventListener('change', () => resolve(input.files?.[0] ?? null), { once: true });
    input.addEventListener('cancel', () => resolve(null), { once: true });
    input.click();
  });
}
