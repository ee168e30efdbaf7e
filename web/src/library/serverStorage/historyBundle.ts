import type { ToolHistoryEntry } from '../../files/model/types';
import { loadJSZip } from '../../files/archives/jszipLoader';
import { zipArchiveService } from '../../files/archives/ZipArchiveService';
import type { LibraryFile } from '../libraryTypes';

export const BUNDLE_MANIFEST = 'tarnwell-share.json';

export interface BundleEntry {
  logicalId: string;
  rootLogicalId: string;
  parentLogicalId?: string;
  versionNumber: number;
  name: string;
  type: string;
  size: number;
  lastModified: number;
  toolHistory: ToolHistoryEntry[];
  filePath: string;
  isLeaf: boolean;
}

export interface BundleManifest {
  schemaVersion: 1;
  rootLogicalId: string;
  rootLogicalIds: string[];
  createdAt: number;
  entries: BundleEntry[];
}

export interface BundleVersion {
  stub: LibraryFile;
  /** Null when the store had no bytes for this version. */
  file: File | null;
}

/** A name safe inside the bundle: characters file systems refuse become "_". */
export function bundleEntryName(name: string | undefined): string {
  return (name ?? '').replace(/[\\/:*?"<>|]/g, '_') || 'file';
}

export function bundleFileName(firstName: string | undefined): string {
  const clean = (firstName ?? '').replace(/[\\/:*?"<>|]/g, '_') || 'shared';
  return `${clean}-history.zip`;
}

function entryOf(stub: LibraryFile, rootId: string, file: File | null): BundleEntry {
  const name = stub.name ?? file?.name ?? '';
  return {
    logicalId: stub.id,
    rootLogicalId: rootId,
    ...(stub.parentFileId ? { parentLogicalId: stub.parentFileId } : {}),
    versionNumber: stub.versionNumber ?? 1,
    name,
    type: stub.type ?? file?.type ?? '',
    size: stub.size ?? file?.size ?? 0,
    lastModified: stub.lastModified ?? file?.lastModified ?? 0,
    toolHistory: stub.toolHistory ?? [],
    filePath: `files/${stub.id}/${bundleEntryName(name)}`,
    isLeaf: stub.isLeaf !== false,
  };
}

export function buildManifest(
  chains: ReadonlyArray<ReadonlyArray<BundleVersion>>,
  now = Date.now(),
): BundleManifest {
  const roots = chains.map((chain) => chain[0]?.stub.originalFileId ?? chain[0]?.stub.id ?? '');
  return {
    schemaVersion: 1,
    rootLogicalId: roots[0] ?? '',
    rootLogicalIds: roots,
    createdAt: now,
    entries: chains.flatMap((chain, index) =>
      chain.map((version) => entryOf(version.stub, roots[index]!, version.file)),
    ),
  };
}

/** A ZIP of manifest and files; every version must have its bytes. */
export async function writeHistoryBundle(
  chains: ReadonlyArray<ReadonlyArray<BundleVersion>>,
  manifest: BundleManifest = buildManifest(chains),
): Promise<Blob> {
  const JSZip = await loadJSZip();
  const zip = new JSZip();
  const versions = chains.flat();
  manifest.entries.forEach((entry, index) => {
    const file = versions[index]!.file;
    if (!file) throw new Error(`Missing file data for ${entry.name}`);
    zip.file(entry.filePath, file);
  });
  zip.file(BUNDLE_MANIFEST, JSON.stringify(manifest, null, 2));
  return zip.generateAsync({ type: 'blob', compression: 'DEFLATE', compressionOptions: { level: 6 } });
}

export interface ReadVersion {
  entry: BundleEntry;
  file: File;
}

export interface ReadBundle {
  manifest: BundleManifest;
  /** Chain by chain, each by version number. */
  chains: ReadVersion[][];
}

function isManifest(value: unknown): value is BundleManifest {
  const manifest = value as BundleManifest | null;
  return Boolean(manifest) && Array.isArray(manifest!.entries);
}

/** Reads a history bundle; null when the archive is not one. Extraction limits of the archive service apply. */
export async function readHistoryBundle(archive: Blob): Promise<ReadBundle | null> {
  const result = await zipArchiveService.extractAllFiles(archive);
  if (!result.success) {
    if (result.errors.length > 0 && result.totalFiles > 0) throw new Error(result.errors.join('\n'));
    return null;
  }
  const byPath = new Map(result.extractedFiles.map((file) => [file.name, file]));
  const manifestFile = byPath.get(BUNDLE_MANIFEST);
  if (!manifestFile) return null;
  let manifest: unknown;
  try {
    manifest = JSON.parse(await manifestFile.text());
  } catch {
    throw new Error('The history bundle has an unreadable manifest.');
  }
  if (!isManifest(manifest)) throw new Error('The history bundle has an unreadable manifest.');
  const rootOf = (entry: BundleEntry) => entry.rootLogicalId ?? entry.logicalId;
  const roots =
    Array.isArray(manifest.rootLogicalIds) && manifest.rootLogicalIds.length > 0
      ? manifest.rootLogicalIds
      : [...new Set(manifest.entries.map(rootOf))];
  const chains = roots.map((root) =>
    manifest.entries
      .filter((entry) => rootOf(entry) === root)
      .sort((a, b) => (a.versionNumber ?? 1) - (b.versionNumber ?? 1))
      .map((entry) => {
        const file = byPath.get(entry.filePath);
        if (!file) throw new Error(`Missing file entry ${entry.filePath}`);
        const named = new File([file], entry.name || file.name.split('/').pop() || 'file', {
          type: entry.type || file.type,
          lastModified: entry.lastModified || file.lastModified,
        });
        return { entry, file: named };
      }),
  );
  return { manifest, chains: chains.filter((chain) => chain.length > 0) };
}
