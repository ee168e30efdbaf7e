import { translate } from '../../../i18n/translate';
import { ReplaceImageCommand } from '../../commands/replaceImage';
import { decodePickedImage } from '../../dialogs/pickedImage';
import { editorStore } from '../../store/storeInstance';
import { imagePixels } from './imagePixels';
import { encodePng } from './pngWriter';

interface SavedFile {
  getFile(): Promise<File>;
  createWritable(): Promise<{ write(data: BufferSource | Blob): Promise<void>; close(): Promise<void> }>;
}

type SavePicker = (options: {
  suggestedName: string;
  types: Array<{ description: string; accept: Record<string, string[]> }>;
}) => Promise<SavedFile>;

const savePicker = (): SavePicker | null => {
  const picker = (globalThis as { showSaveFilePicker?: SavePicker }).showSaveFilePicker;
  return typeof picker === 'function' ? picker.bind(globalThis) : null;
};

/** Whether the browser can save a file where the user picks, which editing elsewhere needs. */
export const canEditImageElsewhere = () => savePicker() !== null;

/** How often the saved file is looked at for a newer version; never more often than 100 ms. */
export const WATCH_INTERVAL_MS = 1000;

let stopWatching: (() => void) | null = null;

/** Ends the watch on the image last handed to another application, if any. */
export function stopImageWatch(): void {
  stopWatching?.();
  stopWatching = null;
}

/**
 * Writes the image's pixels to a PNG file the user places, then watches that file: each
 * time another application saves it, its picture replaces the image on the page. The
 * watch ends when another image is handed over or the editor lets its document go.
 */
export async function editImageElsewhere(pageIndex: number, imageId: string): Promise<void> {
  const picker = savePicker();
  const store = editorStore();
  const document = store.document;
  if (!picker || !document) return;
  stopImageWatch();
  try {
    const pixels = imagePixels(document, pageIndex, imageId);
    if (!pixels) throw new Error(translate('pdfTextEditor.image.noPixels', 'This image could not be read.'));
    const png = await encodePng(pixels);
    let handle: SavedFile;
    try {
      handle = await picker({
        suggestedName: 'pdf-image.png',
        types: [
          {
            description: translate('pdfTextEditor.image.pngType', 'PNG image'),
            accept: { 'image/png': ['.png'] },
          },
        ],
      });
    } catch {
      // The user closed the picker.
      return;
    }
    const writable = await handle.createWritable();
    await writable.write(png as Uint8Array<ArrayBuffer>);
    await writable.close();
    watch(handle, (await handle.getFile()).lastModified, document, pageIndex, imageId);
  } catch (error) {
    store.setError(error instanceof Error ? error.message : String(error));
  }
}

function watch(
  handle: SavedFile,
  seen: number,
  document: NonNullable<ReturnType<typeof editorStore>['document']>,
  pageIndex: number,
  imageId: string,
): void {
  const store = editorStore();
  let last = seen;
  let reading = false;
  const timer = setInterval(
    () => {
      if (store.document !== document || document.isDisposed) {
        stopImageWatch();
        return;
      }
      if (reading) return;
      reading = true;
      void (async () => {
        try {
          const file = await handle.getFile();
          if (file.lastModified <= last) return;
          last = file.lastModified;
          const picked = await decodePickedImage(file);
          if (store.document === document)
            store.dispatch(new ReplaceImageCommand(pageIndex, imageId, picked.pixels, picked.jpegBytes));
        } catch (error) {
          // Shown as the editor's error; the application's next save is read again.
          if (store.document === document)
            store.setError(error instanceof Error ? error.message : String(error));
        } finally {
          reading = false;
        }
      })();
    },
    Math.max(100, WATCH_INTERVAL_MS),
  );
  stopWatching = () => clearInterval(timer);
}
