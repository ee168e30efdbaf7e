import { generateImageThumbnail, generateThumbnailForFile } from '../../files/thumbnails';

/** One thumbnail per output; a file that cannot be drawn gets an empty text. */
export async function outputThumbnails(outputs: readonly File[]): Promise<string[]> {
  return Promise.all(
    outputs.map(async (file) => {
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
    }),
  );
}
