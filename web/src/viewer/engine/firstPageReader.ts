// The file model's page facts and page 1's pictures, read by the application's one
// engine (started here when no view has started it yet), so the page never starts a
// PDFium of its own for a file added.
import type { FirstPageReader } from '../../files/model/firstPageReader';
import { sharedEngineHost } from './engineHost';

export const readFirstPageInEngine: FirstPageReader = async (source, options) =>
  (await sharedEngineHost().ready).readFirstPage(source, options);
