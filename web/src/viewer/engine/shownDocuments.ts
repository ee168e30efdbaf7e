// The documents the viewer has open in the engine, by the file each was read from. The
// file model's card of a file that is shown is read from the open document: a document of
// its own would put a second copy of the file in the engine's memory, which never shrinks.
import { contentKeyOf } from '../../engines';

const shown = new Map<string, Blob>();

/** The viewer opened `file` as the engine's document `docId` (without a password). */
export function markShown(docId: string, file: Blob): void {
  shown.set(docId, file);
}

/** The document has closed, or is about to. */
export function forgetShown(docId: string): void {
  shown.delete(docId);
}

const sameContent = (a: Blob, b: Blob) =>
  a === b || (a instanceof File && b instanceof File && contentKeyOf(a) === contentKeyOf(b));

/** The engine's document open for the same file as `source`, if the viewer has one. */
export function shownDocumentOf(source: Blob): string | undefined {
  for (const [docId, file] of shown) if (sameContent(file, source)) return docId;
  return undefined;
}
