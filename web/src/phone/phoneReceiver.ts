import type { AppConfig } from '../server/AppConfigProvider';
import { convertImageToPdf, type ImageToPdfOptions } from './imageToPdf';

/** The conversion the server asks for phone pictures; null when pictures stay pictures. */
export function phoneImageOptions(config: AppConfig | null | undefined): ImageToPdfOptions | null {
  if (config?.mobileScannerConvertToPdf === false) return null;
  return {
    format: config?.mobileScannerPageFormat ?? 'A4',
    stretch: config?.mobileScannerStretchToFit === true,
    resolution: config?.mobileScannerImageResolution === 'reduced' ? 'reduced' : 'full',
  };
}

/** A received file as it enters the workbench: a picture becomes a PDF when asked, else stays as it came. */
export async function receivedFile(
  file: File,
  options: ImageToPdfOptions | null,
  convert: typeof convertImageToPdf = convertImageToPdf,
): Promise<File> {
  if (!options || !file.type.startsWith('image/')) return file;
  try {
    return await convert(file, options);
  } catch (error) {
    console.warn('[MobileUploadModal] Failed to convert image to PDF, using original file:', error);
    return file;
  }
}
