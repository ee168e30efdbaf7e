import type { Folder, FolderNode } from './folderTypes';

export const FOLDER_TREE_DEPTH_LIMIT = 50;
export const SUBTREE_WALK_LIMIT = 10_000;

const collator = new Intl.Collator(undefined, { sensitivity: 'base' });

export function compareFolderNames(a: Pick<Folder, 'name'>, b: Pick<Folder, 'name'>): number {
  return collator.compare(a.name, b.name);
}

/** The folder tree from the parent links; folders whose parent is unknown sit at the top. */
export function buildFolderTree(folders: readonly Folder[]): FolderNode[] {
  const ids = new Set(folders.map((folder) => folder.id));
  const children = new Map<string | null, Folder[]>();
  for (const folder of folders) {
    const parent =
      folder.parentFolderId !== null && ids.has(folder.parentFolderId) ? folder.parentFolderId : null;
    const list = children.get(parent) ?? [];
    list.push(folder);
    children.set(parent, list);
  }
  const build = (parent: string | null, depth: number): FolderNode[] =>
    depth >= FOLDER_TREE_DEPTH_LIMIT
      ? []
      : [...(children.get(parent) ?? [])]
          .sort(compareFolderNames)
          .map((folder) => ({ folder, children: build(folder.id, depth + 1) }));
  return build(null, 0);
}

/** The ids of a folder and every folder below it, breadth first. */
export function subtreeIds(
  rootId: string,
  folders: readonly Pick<Folder, 'id' | 'parentFolderId'>[],
  limit = SUBTREE_WALK_LIMIT,
): string[] {
  const byParent = new Map<string, string[]>();
  for (const folder of folders) {
    if (folder.parentFolderId === null) continue;
    const list = byParent.get(folder.parentFolderId) ?? [];
    list.push(folder.id);
    byParent.set(folder.parentFolderId, list);
  }
  const result = [rootId];
  const seen = new Set(result);
  for (let index = 0; index < result.length && result.length < limit; index += 1) {
    for (const child of byParent.get(result[index]!) ?? []) {
      if (seen.has(child)) continue;
      seen.add(child);
      result.push(child);
      if (result.length >= limit) break;
    }
  }
  return result;
}

/** The chain from the top level down to the folder (the root itself is not in it). */
export function folderPath(folderId: string | null, byId: ReadonlyMap<string, Folder>): Folder[] {
  const path: Folder[] = [];
  const seen = new Set<string>();
  let current = folderId;
  while (current !== null && !seen.has(current)) {
    const folder = byId.get(current);
    if (!folder) break;
    seen.add(current);
    path.unshift(folder);
    current = folder.parentFolderId;
  }
  return path;
}
