import type { EditorDocument } from '../model/editorDocument';
import { rewrittenWhole, withFreeGaps } from '../pdfRaw/compact';
import { updateWithoutDeadObjects } from '../pdfRaw/updateCompact';
import { readXrefChain } from '../pdfRaw/xrefChain';
import { keepActualTextReadable } from './actualTextMatrices';
import { editedFileName } from './filename';
import { withGraphicsStates } from './graphicsStates';
import { originalSpellingOf } from './originalSpellings';
import { SaveError, saveMessages } from './saveErrors';
import { serialize } from './serialize';
import { retagMarkedContent } from './mcidRetag';
import { restoreShadings } from './shadingRestore';
import { withSharedResources } from './sharedResources';
import { withTrailerObjectsRestored } from './trailerObjects';
import { firstDifference, validatePdfBytes } from './validate';
import { repairLastXrefStream } from './xrefRepair';

export interface ExportResult {
  bytes: Uint8Array;
  filename: string;
}

/** Optional repairs of regenerated pages; each gets the bytes and returns better ones or null. */
export interface ExportRepairs {
  restoreShadings?(document: EditorDocument, bytes: Uint8Array): Uint8Array | null;
  retagMarkedContent?(document: EditorDocument, bytes: Uint8Array): Uint8Array | null;
  keepActualTextReadable?(document: EditorDocument, bytes: Uint8Array): Uint8Array | null;
}

const DEFAULT_REPAIRS: ExportRepairs = { restoreShadings, retagMarkedContent, keepActualTextReadable };

function hasChanges(document: EditorDocument): boolean {
  return document
    .loadedPages()
    .some(
      (page) => page.regenerated || page.needsGenerate || page.dirty || page.pendingFormRemovals.size > 0,
    );
}

/** Carries out removals from form objects that commands could only hide while editing. */
function applyPendingFormRemovals(document: EditorDocument): void {
  for (const page of document.loadedPages()) {
    if (page.pendingFormRemovals.size === 0) continue;
    for (const [object, { form, enclosing }] of page.pendingFormRemovals) {
      // Not destroyed: an undo after the save brings the object back, on the page.
      if (document.engine.FPDFFormObj_RemoveObject(form, object))
        page.removedFromForms.set(object, enclosing);
    }
    page.pendingFormRemovals.clear();
    page.markNeedsGenerate();
  }
}

/** Makes sure the saved file's cross-reference data reads back; repairs the engine's broken stream section. */
function readableOrRepaired(bytes: Uint8Array): Uint8Array {
  if (readXrefChain(bytes)) return bytes;
  const repaired = repairLastXrefStream(bytes);
  if (repaired) return repaired;
  throw new SaveError(saveMessages.unreadableXref());
}

/**
 * The edited document as a file. Unedited, it is the file exactly as opened; a signed
 * file is saved incrementally and must still begin with every byte of the original.
 * `opened` is the file as opened (a file too large to keep is read again for the save).
 */
export function exportDocument(
  document: EditorDocument,
  name?: string,
  repairs: ExportRepairs = DEFAULT_REPAIRS,
  opened: Uint8Array = document.openedBytes,
): ExportResult {
  const filename = editedFileName(name);
  if (opened.length > 0 && !hasChanges(document)) return { bytes: opened, filename };
  const signed = document.signatureCount() > 0;
  applyPendingFormRemovals(document);
  const whole = readableOrRepaired(serialize(document, { incremental: signed }));
  // A signed file's update only appends. A whole file is written without its dead
  // objects, which a page's second and later regenerations and the copy that brings in a
  // shared font leave; the scan costs a good part of the save, so only when there can be some.
  // The objects the engine only read get the opened file's spelling in the same writing.
  const dead = document.leftBehind || document.loadedPages().some((page) => page.generations > 1);
  const spelling = signed || opened.length === 0 ? null : safely(() => originalSpellingOf(opened));
  const tidied = signed
    ? null
    : safely(() => rewrittenWhole(whole, { dropUnreachable: dead, body: spelling ?? undefined }));
  const serialised = signed ? whole : (tidied ?? safely(() => withFreeGaps(whole)) ?? whole);
  const complete = signed
    ? serialised
    : (safely(() => withTrailerObjectsRestored(opened, serialised)) ?? serialised);
  let bytes = withGraphicsStates(document, withSharedResources(document, complete));
  // Each repair reads whole files back; pages that gave them nothing to do skip them.
  const regenerated = document.regeneratedPages().map((index) => document.page(index));
  if (regenerated.some((page) => page.paintsShadings) && opened.length > 0 && repairs.restoreShadings) {
    const restored = safely(() => repairs.restoreShadings?.(document, bytes));
    if (restored && !(signed && restored.length < bytes.length)) bytes = restored;
  }
  if (regenerated.some((page) => page.hasMarkedContent)) {
    if (repairs.retagMarkedContent)
      bytes = safely(() => repairs.retagMarkedContent?.(document, bytes)) ?? bytes;
    if (repairs.keepActualTextReadable)
      bytes = safely(() => repairs.keepActualTextReadable?.(document, bytes)) ?? bytes;
  }
  if (bytes !== serialised) bytes = readableOrRepaired(bytes);
  // A signed file's updates, the engine's and the repairs', become one update holding
  // only what changed: no dead page content, no unchanged rewrites of signed objects.
  if (signed && opened.length > 0) bytes = safely(() => updateWithoutDeadObjects(opened, bytes)) ?? bytes;
  const problem = validatePdfBytes(bytes);
  if (problem) throw new SaveError(problem);
  if (signed && opened.length > 0) {
    if (bytes.length < opened.length) throw new SaveError(saveMessages.signedShorter());
    const changed = firstDifference(opened, bytes);
    if (changed >= 0) throw new SaveError(saveMessages.signedChanged(changed));
  }
  return { bytes, filename };
}

function safely<T>(step: () => T | null | undefined): T | null {
  try {
    return step() ?? null;
  } catch {
    return null;
  }
}
