import type { Folder } from './folderTypes';

export const FOLDER_COLORS = [
  '#3b82f6',
  '#10b981',
  '#f59e0b',
  '#ef4444',
  '#8b5cf6',
  '#ec4899',
  '#14b8a6',
  '#f97316',
] as const;

export const VIRTUAL_FOLDER_DEPTH_LIMIT = 64;

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;

export function isUuid(value: unknown): value is string {
  return typeof value === 'string' && UUID.test(value);
}

/** Server folder ids are UUIDs; anything else is refused before it reaches a request. */
export function assertServerFolderId(value: unknown): string {
  if (!isUuid(value)) throw new Error(`Invalid FolderId: ${String(value)}`);
  return value;
}

function base64UrlOfUtf8(text: string): string {
  let binary = '';
  for (const byte of new TextEncoder().encode(text)) binary += String.fromCharCode(byte);
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

/** Subfolders of a mounted directory are named by their path. */
export function diskFolderId(path: string): string {
  return `disk:${base64UrlOfUtf8(path)}`;
}

/** A stable colour per name, so a folder keeps its colour across devices. */
export function defaultFolderColor(name: string): string {
  let hash = 0;
  for (let index = 0; index < name.length; index += 1) {
    hash = (Math.imul(hash, 31) + name.charCodeAt(index)) | 0;
  }
  return FOLDER_COLORS[Math.abs(hash) % FOLDER_COLORS.length]!;
}

/**
 * One spelling per directory, so mounting it twice finds the first mount.
 * Drive and network paths compare without case (their file systems do);
 * POSIX paths keep their case.
 */
export function normalizeDirectoryPath(path: string): string {
  let value = path.trim().replace(/\\/g, '/');
  const network = value.startsWith('//');
  value = value.replace(/\/{2,}/g, '/');
  if (network) value = `/${value}`;
  const drive = /^[a-zA-Z]:/.test(value);
  const isDriveRoot = /^[a-zA-Z]:\/$/.test(value);
  if (value.length > 1 && value.endsWith('/') && !isDriveRoot) value = value.replace(/\/+$/, '') || '/';
  if (drive || network) value = value.toLowerCase();
  return value;
}

/**
 * Checks a new parent for a browser folder: it must exist, its chain must not
 * loop, and the chain must leave room for one more level.
 */
export function checkVirtualParent(
  parentId: string | null,
  byId: ReadonlyMap<string, Pick<Folder, 'id' | 'parentFolderId'>>,
  limit = VIRTUAL_FOLDER_DEPTH_LIMIT,
): void {
  if (parentId === null) return;
  const seen = new Set<string>();
  let current: string | null = parentId;
  while (current !== null) {
    if (seen.has(current)) throw new Error('Virtual folder hierarchy contains a cycle');
    const folder = byId.get(current);
    if (!folder) throw new Error(`No virtual folder: ${current}`);
    seen.add(current);
    if (seen.size >= limit) throw new Error(`Folder depth limit reached (max ${limit})`);
    current = folder.parentFolderId;
  }
}

/** Refuses moving a folder into itself or below itself. */
export function checkFolderMove(
  folderId: string,
  targetParentId: string | null,
  byId: ReadonlyMap<string, Pick<Folder, 'id' | 'parentFolderId'>>,
): void {
  if (targetParentId === folderId) throw new Error('Cannot move a folder into itself');
  if (targetParentId !== null && isDescendantOf(targetParentId, folderId, byId))
    throw new Error('Cannot move a folder into its own subtree');
}

/** Whether `id` lies below `ancestorId` (walk guarded against loops). */
export function isDescendantOf(
  id: string,
  ancestorId: string,
  byId: ReadonlyMap<string, Pick<Folder, 'id' | 'parentFolderId'>>,
): boolean {
  const seen = new Set<string>();
  let current = byId.get(id)?.parentFolderId ?? null;
  while (current !== null && !seen.has(current)) {
    if (current === ancestorId) return true;
    seen.add(current);
    current = byId.get(current)?.parentFolderId ?? null;
  }
  return false;
}
