/** The type of drags between library views. */
export const FILES_PAGE_DRAG_TYPE = 'application/x-tarnwell-files-page';

export type FilesPageDrag = { kind: 'files'; fileIds: string[] } | { kind: 'folder'; folderId: string };

export function isFilesPageDrag(value: unknown): value is FilesPageDrag {
  const data = value as Partial<FilesPageDrag> | null;
  if (!data || typeof data !== 'object') return false;
  if (data.kind === 'files') return Array.isArray((data as { fileIds?: unknown }).fileIds);
  return data.kind === 'folder' && typeof (data as { folderId?: unknown }).folderId === 'string';
}

export function parseFilesPageDrag(text: string | null | undefined): FilesPageDrag | null {
  if (!text) return null;
  try {
    const value: unknown = JSON.parse(text);
    return isFilesPageDrag(value) ? value : null;
  } catch {
    return null;
  }
}
