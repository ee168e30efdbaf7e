// The file model's page facts and page 1's pictures, read by the application's one
// engine (started here when no view has started it yet), so the page never starts a
// PDFium of its own for a file added.
import { firstPageFree } from '../../files/model/firstPageHold';
import type { FirstPageReader } from '../../files/model/firstPageReader';
import { sharedEngineHost } from './engineHost';
import { shownDocumentOf } from './shownDocuments';

export const readFirstPageInEngine: FirstPageReader = async (source, options) => {
  const engine = await sharedEngineHost().ready;
  // Asked once the engine has started, by when the frame has sent arriving files to the
  // viewer: a page on its way goes first.
  await firstPageFree();
  // Looked up when asked: the worker falls back to the file if the view has closed since.
  return engine.readFirstPage(source, options, shownDocumentOf(source));
};
