import { translate } from '../../i18n/translate';
import type { LibraryFile } from '../libraryTypes';
import type { PendingLink } from '../storedLeavesSource';
import {
  BUNDLE_MANIFEST,
  buildManifest,
  bundleFileName,
  writeHistoryBundle,
  type BundleVersion,
} from './historyBundle';
import { statusOf } from './serverErrors';
import { storageClient } from './storageClient';
import { loadJSZip } from '../../files/archives/jszipLoader';

export interface StoreChainDeps {
  /** Every stored version of a chain, oldest first. */
  readChain: (chainId: string) => Promise<LibraryFile[]>;
  readBytes: (version: LibraryFile) => Promise<File | null>;
  /** Writes fields to the stored record and the workbench stub. */
  update: (id: string, fields: Partial<LibraryFile>) => Promise<void>;
  /** Shows the versions linked to the server copy before their records are written. */
  link: (ids: readonly string[], fields: Partial<LibraryFile>) => PendingLink;
  client?: Pick<typeof storageClient, 'storeFile' | 'updateFile'>;
  now?: () => number;
  /** The copy is stored to be shared by link: every version says so. */
  forSharing?: boolean;
}

function chainIdOf(file: LibraryFile): string {
  return file.originalFileId ?? file.id;
}

function finalVersion(chain: readonly LibraryFile[]): LibraryFile {
  const leaves = chain.filter((version) => version.isLeaf !== false);
  return leaves[leaves.length - 1] ?? chain[chain.length - 1]!;
}

function timeOf(value: unknown, now: number): number {
  if (typeof value === 'number' && Number.isFinite(value)) return value;
  if (typeof value === 'string') {
    const ms = Date.parse(value);
    if (Number.isFinite(ms)) return ms;
  }
  return now;
}

async function sharedFilesZip(finals: File[], roots: LibraryFile[]): Promise<File> {
  const JSZip = await loadJSZip();
  const zip = new JSZip();
  const chains = roots.map((stub, index) => [
    { stub: { ...stub, isLeaf: true, parentFileId: undefined }, file: finals[index]! },
  ]);
  const manifest = buildManifest(chains);
  manifest.entries.forEach((entry, index) => zip.file(entry.filePath, finals[index]!));
  zip.file(BUNDLE_MANIFEST, JSON.stringify(manifest, null, 2));
  const blob = await zip.generateAsync({
    type: 'blob',
    compression: 'DEFLATE',
    compressionOptions: { level: 6 },
  });
  return new File([blob], 'shared-files.zip', { type: 'application/zip' });
}

/**
 * Stores the chains of the given files on the server as one stored file: the
 * final version (or a ZIP of several), the whole history and its manifest.
 * Returns the server id.
 */
export async function storeChains(files: readonly LibraryFile[], deps: StoreChainDeps): Promise<string> {
  const client = deps.client ?? storageClient;
  const now = deps.now ?? Date.now;
  const chainIds = [...new Set(files.map(chainIdOf))];
  const chains: BundleVersion[][] = [];
  const finals: File[] = [];
  const finalStubs: LibraryFile[] = [];
  for (const chainId of chainIds) {
    const chain = await deps.readChain(chainId);
    if (chain.length === 0) throw new Error(translate('serverStorage.noChain', 'No history chain found.'));
    const versions: BundleVersion[] = [];
    for (const version of chain) versions.push({ stub: version, file: await deps.readBytes(version) });
    const last = finalVersion(chain);
    const finalBytes = versions.find((version) => version.stub.id === last.id)?.file;
    if (!finalBytes)
      throw new Error(translate('serverStorage.noFinal', 'Missing final file data for sharing.'));
    chains.push(versions);
    finals.push(new File([finalBytes], last.name ?? finalBytes.name, { type: last.type ?? finalBytes.type }));
    finalStubs.push(last);
  }
  const manifest = buildManifest(chains, now());
  const bundle = await writeHistoryBundle(chains, manifest);
  const form = new FormData();
  form.append('file', chains.length === 1 ? finals[0]! : await sharedFilesZip(finals, finalStubs));
  form.append(
    'historyBundle',
    new File([bundle], bundleFileName(chains[0]![0]?.stub.name), { type: 'application/zip' }),
  );
  form.append(
    'auditLog',
    new File([JSON.stringify(manifest, null, 2)], 'audit-log.json', { type: 'application/json' }),
  );
  const remoteIds = [
    ...new Set(
      chains
        .flat()
        .map((version) => version.stub.remoteStorageId)
        .filter(Boolean),
    ),
  ] as string[];
  let serverId: string;
  let updatedAt: unknown;
  if (remoteIds.length === 1) {
    serverId = remoteIds[0]!;
    updatedAt = (await client.updateFile(serverId, form)).updatedAt;
  } else {
    const reply = await client.storeFile(form);
    if (reply.id === undefined || reply.id === null || reply.id === '')
      throw new Error(translate('serverStorage.noId', 'Missing stored file ID in response.'));
    serverId = String(reply.id);
    updatedAt = reply.updatedAt;
  }
  const fields: Partial<LibraryFile> = {
    remoteStorageId: serverId,
    remoteStorageUpdatedAt: timeOf(updatedAt, now()),
    remoteOwnedByCurrentUser: true,
    remoteSharedViaLink: false,
    ...(deps.forSharing ? { remoteHasShareLinks: true } : {}),
  };
  // The server lists the copy from now on: a list read before the records below are
  // written must already find them linked, or it shows the file twice.
  const versionIds = chains.flat().map((version) => version.stub.id);
  const pending = deps.link(versionIds, fields);
  try {
    for (const id of versionIds) await deps.update(id, fields);
  } catch (error) {
    pending.cancel();
    throw error;
  }
  pending.settled();
  return serverId;
}

/** The words for a failed store: 403 means the server does not keep files. */
export function storeFailureText(error: unknown): string {
  return statusOf(error) === 403
    ? translate('serverStorage.disabled', "Saving to the server isn't enabled on this server.")
    : translate('serverStorage.uploadFailed', 'Upload failed. Please check your login and storage settings.');
}
