/** The attachment manager's staged changes: rows of the current listing plus files waiting to be added. */

export type RowStatus = 'existing' | 'staged' | 'renamed' | 'deleted';

export interface AttachmentRow {
  /** The name in the document (for staged rows, the file's name). */
  originalName: string;
  name: string;
  size: number;
  contentType: string;
  status: RowStatus;
  /** Only staged rows carry their file. */
  file?: File;
  /** A deleted row returns to this on restore. */
  statusBeforeDelete?: Exclude<RowStatus, 'deleted'>;
}

export interface ListedAttachment {
  filename: string;
  size?: number;
  contentType?: string;
}

export type RowResult = { rows: AttachmentRow[]; error: null } | { rows: AttachmentRow[]; error: string };

const same = (a: string, b: string) => a.toLowerCase() === b.toLowerCase();

/** A newer listing replaces the old one; the staged rows survive it. */
export function rowsFromListing(
  listing: readonly ListedAttachment[],
  current: readonly AttachmentRow[],
): AttachmentRow[] {
  const listed: AttachmentRow[] = listing
    .filter((entry) => typeof entry?.filename === 'string')
    .map((entry) => ({
      originalName: entry.filename,
      name: entry.filename,
      size: typeof entry.size === 'number' ? entry.size : 0,
      contentType: typeof entry.contentType === 'string' ? entry.contentType : '',
      status: 'existing',
    }));
  return [...listed, ...current.filter((row) => row.status === 'staged')];
}

/** Stages new files; a name already present (deleted rows aside) refuses the whole addition. */
export function stageFiles(rows: readonly AttachmentRow[], files: readonly File[]): RowResult {
  const next = [...rows];
  for (const file of files) {
    if (next.some((row) => row.status !== 'deleted' && same(row.name, file.name))) {
      return { rows: [...rows], error: `Attachment with name '${file.name}' already exists.` };
    }
    next.push({
      originalName: file.name,
      name: file.name,
      size: file.size,
      contentType: file.type,
      status: 'staged',
      file,
    });
  }
  return { rows: next, error: null };
}

export function renameRow(rows: readonly AttachmentRow[], index: number, newName: string): RowResult {
  const row = rows[index];
  const name = newName.trim();
  if (!row || name === '') return { rows: [...rows], error: null };
  if (rows.some((other, at) => at !== index && other.status !== 'deleted' && same(other.name, name))) {
    return { rows: [...rows], error: `An attachment named '${name}' already exists.` };
  }
  let status: RowStatus = row.status;
  if (row.status !== 'staged') status = name === row.originalName ? 'existing' : 'renamed';
  const next = [...rows];
  next[index] = {
    ...row,
    name,
    status,
    file: row.file && status === 'staged' ? renamedFile(row.file, name) : row.file,
  };
  return { rows: next, error: null };
}

function renamedFile(file: File, name: string): File {
  return file.name === name
    ? file
    : new File([file], name, { type: file.type, lastModified: file.lastModified });
}

/** Marks a row deleted; a staged row is simply dropped. */
export function deleteRow(rows: readonly AttachmentRow[], index: number): AttachmentRow[] {
  const row = rows[index];
  if (!row) return [...rows];
  if (row.status === 'staged') return rows.filter((_, at) => at !== index);
  if (row.status === 'deleted') return [...rows];
  const next = [...rows];
  next[index] = { ...row, status: 'deleted', statusBeforeDelete: row.status };
  return next;
}

export function restoreRow(rows: readonly AttachmentRow[], index: number): AttachmentRow[] {
  const row = rows[index];
  if (row?.status !== 'deleted') return [...rows];
  const next = [...rows];
  next[index] = { ...row, status: row.statusBeforeDelete ?? 'existing', statusBeforeDelete: undefined };
  return next;
}

export interface PendingChanges {
  renames: Array<{ oldName: string; newName: string }>;
  deletions: string[];
  additions: File[];
}

export function pendingChanges(rows: readonly AttachmentRow[]): PendingChanges {
  return {
    renames: rows
      .filter((row) => row.status === 'renamed')
      .map((row) => ({ oldName: row.originalName, newName: row.name })),
    deletions: rows.filter((row) => row.status === 'deleted').map((row) => row.originalName),
    additions: rows.filter((row) => row.status === 'staged' && row.file).map((row) => row.file!),
  };
}

export function hasPendingChanges(changes: PendingChanges): boolean {
  return changes.renames.length + changes.deletions.length + changes.additions.length > 0;
}
