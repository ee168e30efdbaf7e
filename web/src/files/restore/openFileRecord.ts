export const OPEN_FILE_RECORD_KEY = 'tarnwell.workbench.session';

export interface OpenFileRecord {
  v: 2;
  fileIds: string[];
  selectedFileIds: string[];
  workbench: string;
  activeFileId: string | null;
  userId: string | null;
}

/** The stored record; null when absent, unreadable or of another shape. */
export function readOpenFileRecord(): (OpenFileRecord & { userId: unknown }) | null {
  try {
    const text = globalThis.sessionStorage?.getItem(OPEN_FILE_RECORD_KEY);
    if (!text) return null;
    const record = JSON.parse(text) as Partial<OpenFileRecord> | null;
    if (!record || record.v !== 2 || !Array.isArray(record.fileIds)) return null;
    return {
      v: 2,
      fileIds: record.fileIds.filter((id): id is string => typeof id === 'string'),
      selectedFileIds: Array.isArray(record.selectedFileIds)
        ? record.selectedFileIds.filter((id): id is string => typeof id === 'string')
        : [],
      workbench: typeof record.workbench === 'string' ? record.workbench : 'viewer',
      activeFileId: typeof record.activeFileId === 'string' ? record.activeFileId : null,
      userId: record.userId ?? null,
    };
  } catch {
    return null;
  }
}

export function deleteOpenFileRecord(): void {
  try {
    globalThis.sessionStorage?.removeItem(OPEN_FILE_RECORD_KEY);
  } catch {
    // Unusable storage: nothing to remove.
  }
}

export function writeOpenFileRecord(record: OpenFileRecord): void {
  try {
    globalThis.sessionStorage?.setItem(OPEN_FILE_RECORD_KEY, JSON.stringify(record));
  } catch {
    deleteOpenFileRecord();
  }
}
