import { translate } from '../../i18n/translate';
import { InsertImageCommand } from '../commands/insertImage';
import { ReplaceImageCommand } from '../commands/replaceImage';
import type { PageSummary } from '../model/snapshot';
import { pixelToUser } from '../stage/runPlacement';
import { editorStore } from '../store/storeInstance';
import { decodePickedImage, pickImageFile, type PickedImage } from './pickedImage';

/** The page whose view is nearest the middle of the window; the first page when none is shown. */
export function pageNearestViewMiddle(pages: readonly PageSummary[]): PageSummary | null {
  const middle = window.innerHeight / 2;
  let best: { page: PageSummary; distance: number } | null = null;
  for (const page of pages) {
    const view = document.querySelector(`.vq-editor-page[data-page-index="${page.pageIndex}"]`);
    if (!view) continue;
    const rect = view.getBoundingClientRect();
    const distance = Math.abs(rect.top + rect.height / 2 - middle);
    if (!best || distance < best.distance) best = { page, distance };
  }
  return best?.page ?? pages[0] ?? null;
}

/** A new image 40 % of the page's shown width wide, in its own proportions, centred on the page. */
export function centredBox(page: PageSummary, image: { width: number; height: number }) {
  const { display } = page;
  const width = 0.4 * display.displayWidth;
  const height = (width * image.height) / Math.max(1, image.width);
  const centre = pixelToUser(display, display.displayWidth / 2, display.displayHeight / 2, 1);
  return { x: centre.x - width / 2, y: centre.y - height / 2, width, height };
}

async function pickAndDecode(): Promise<PickedImage | null> {
  const file = await pickImageFile();
  if (!file) return null;
  return decodePickedImage(file);
}

/** Picks an image and puts it on the page nearest the middle of the view, selected. */
export async function insertPickedImage(): Promise<void> {
  const store = editorStore();
  try {
    const picked = await pickAndDecode();
    if (!picked) return;
    const page = pageNearestViewMiddle(store.getState().pages);
    if (!page) return;
    const command = new InsertImageCommand(
      page.pageIndex,
      picked.pixels,
      centredBox(page, picked.pixels),
      picked.jpegBytes,
    );
    if (!store.dispatch(command)) return;
    if (command.imageId) store.selection.selectImage(command.imageId);
  } catch (error) {
    store.setError(
      error instanceof Error && error.message
        ? error.message
        : translate('pdfTextEditor.image.insertFailed', 'Could not insert the selected image.'),
    );
  }
}

/** Picks an image and draws it where the chosen image was. */
export async function replaceWithPickedImage(pageIndex: number, imageId: string): Promise<void> {
  const store = editorStore();
  try {
    const picked = await pickAndDecode();
    if (picked) store.dispatch(new ReplaceImageCommand(pageIndex, imageId, picked.pixels, picked.jpegBytes));
  } catch (error) {
    store.setError(error instanceof Error ? error.message : String(error));
  }
}
