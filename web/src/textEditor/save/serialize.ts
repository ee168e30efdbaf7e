import type { EditorDocument } from '../model/editorDocument';
import { noteGraphicsStates } from './graphicsStates';
import { SaveError, saveMessages } from './saveErrors';
import { validatePdfBytes } from './validate';

const FPDF_INCREMENTAL = 1;
const FPDF_REMOVE_SECURITY = 3;

/**
 * Writes pending page changes into their content streams and gives the indexes of the
 * pages written; throws when any page fails.
 */
export function flushPages(document: EditorDocument): number[] {
  const failed: number[] = [];
  const written: number[] = [];
  for (const page of document.loadedPages()) {
    try {
      if (page.dirty) page.markNeedsGenerate();
      if (page.needsGenerate) written.push(page.index);
      page.flushGenerate();
      page.clearDirty();
    } catch {
      failed.push(page.index + 1);
    }
  }
  if (failed.length > 0) throw new SaveError(saveMessages.pagesFailed(failed));
  return written;
}

/**
 * The whole document as PDF bytes: incremental (appended to the file the engine
 * opened) or a full rewrite. A full save of an encrypted file removes its security,
 * as the user agreed when saving it.
 */
export function serialize(document: EditorDocument, options: { incremental?: boolean } = {}): Uint8Array {
  const written = flushPages(document);
  const { engine } = document;
  if (options.incremental && typeof engine.FPDF_SaveAsCopy !== 'function')
    throw new SaveError(saveMessages.noIncremental());
  const writer = engine.PDFiumExt_OpenFileWriter();
  if (!writer) throw new SaveError(saveMessages.writerFailed());
  try {
    const flags = options.incremental ? FPDF_INCREMENTAL : document.encrypted() ? FPDF_REMOVE_SECURITY : 0;
    if (!engine.FPDF_SaveAsCopy(document.handle, writer, flags))
      throw new SaveError(saveMessages.writerFailed());
    const size = engine.PDFiumExt_GetFileWriterSize(writer);
    if (size <= 0) throw new SaveError(saveMessages.writerFailed());
    const buffer = document.memory.scratch('save', size);
    engine.PDFiumExt_GetFileWriterData(writer, buffer, size);
    const bytes = document.memory.copyOut(buffer, size);
    const problem = validatePdfBytes(bytes);
    if (problem) throw new SaveError(problem);
    noteGraphicsStates(document, bytes, written);
    return bytes;
  } finally {
    engine.PDFiumExt_CloseFileWriter(writer);
  }
}
