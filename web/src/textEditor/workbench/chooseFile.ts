import { isPdfTypeOrName } from '../../lib/mimeTypes';

/** A file's identity for "do not retry": its id, else its quick key, else name, size and time. */
export function fileKey(file: {
  id?: string | null;
  quickKey?: string | null;
  name?: string;
  size?: number;
  lastModified?: number;
}): string {
  if (file.id) return file.id;
  if (file.quickKey) return file.quickKey;
  return [file.name ?? '', file.size ?? 0, file.lastModified ?? 0].join('|');
}

export interface FileChoiceInputs {
  requestedId: string | null;
  selectedIds: readonly string[];
  activeId: string | null;
  allIds: readonly string[];
}

/** The file the editor opens: the requested one when selected, else the first selected, the active one, or the only one. */
export function chooseFileToOpen({
  requestedId,
  selectedIds,
  activeId,
  allIds,
}: FileChoiceInputs): string | null {
  if (requestedId && selectedIds.includes(requestedId)) return requestedId;
  if (selectedIds[0]) return selectedIds[0];
  if (activeId && allIds.includes(activeId)) return activeId;
  if (allIds.length === 1) return allIds[0] ?? null;
  return null;
}

/** A dropped file the editor takes: a PDF by type or by name, in any case. */
export function isPdfFile(file: { type: string; name: string }): boolean {
  return isPdfTypeOrName(file);
}
