import { generateImageThumbnail, generateThumbnailForFile } from '../../files/thumbnails';

/** The thumbnail of one output; a file that cannot be drawn gets an empty text. */
async function outputThumbnail(file: File): Promise<string> {
  try {
    if (file.type === 'application/pdf' || file.name.toLowerCase().endsWith('.pdf')) {
      return await generateThumbnailForFile(file);
    }
    if (file.type.startsWith('image/')) return await generateImageThumbnail(file);
    return '';
  } catch (error) {
    console.warn(`Failed to generate thumbnail for ${file.name}:`, error);
    return '';
  }
}

/**
 * Thumbnails started as outputs arrive, so drawing overlaps the requests still to come;
 * `all` answers one per output, drawing any that were not started early.
 */
export function earlyThumbnails() {
  const started = new Map<File, Promise<string>>();
  return {
    start(files: readonly File[]): void {
      for (const file of files) if (!started.has(file)) started.set(file, outputThumbnail(file));
    },
    all(outputs: readonly File[]): Promise<string[]> {
      return Promise.all(outputs.map((file) => started.get(file) ?? outputThumbnail(file)));
    },
  };
}
