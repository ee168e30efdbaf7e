// The outline of the document the viewer shows, read by the viewer's engine from the
// document it already has open: the file is not parsed again, and no second PDFium starts
// (each costs its compiled code and memory of its own). Should the engine fail, a worker of
// the sidebar's own reads the file instead.
import type { ViewerDocument } from '../../document/ViewerDocument';
import { readOutlineInWorker } from './outlineInWorker';
import type { ReadOutline } from './readOutline';

export async function readDocumentOutline(
  document: Pick<ViewerDocument, 'engine' | 'engineDocument' | 'file'>,
  readApart: (file: Blob) => Promise<ReadOutline> = readOutlineInWorker,
): Promise<ReadOutline> {
  try {
    return await document.engine.readOutline(document.engineDocument);
  } catch (error) {
    console.warn(
      "[bookmarks] The viewer's engine could not read the outline; reading the file apart:",
      error,
    );
    return readApart(document.file);
  }
}
