import type { TarnwellFileStub } from '../files/model/types';

export interface ServerStorageSettings {
  storageEnabled: boolean;
  sharingEnabled: boolean;
  shareLinksEnabled: boolean;
}

export type CardAction =
  'openInViewer' | 'pin' | 'download' | 'upload' | 'update' | 'share' | 'unzip' | 'versionHistory' | 'close';

const COMIC_ARCHIVE = /\.(cbz|cbr)$/i;
const ZIP_NAME = /\.zip$/i;
const ZIP_TYPES = new Set(['application/zip', 'application/x-zip-compressed', 'application/x-zip']);

export function isZipStub(stub: TarnwellFileStub): boolean {
  const name = stub.name ?? '';
  if (COMIC_ARCHIVE.test(name)) return false;
  return ZIP_NAME.test(name) || ZIP_TYPES.has(stub.type ?? '');
}

/** Owned by the user, not a copy shared with them. */
export function isOwned(stub: TarnwellFileStub): boolean {
  return stub.remoteOwnedByCurrentUser !== false && !stub.remoteSharedViaLink;
}

/**
 * The server copy is missing or older than this version. A server time on a whole
 * second may have been cut to the second, so it stands for that whole second: a
 * version made earlier in the second it was uploaded is not newer than its copy.
 */
export function serverCopyIsStale(stub: TarnwellFileStub): boolean {
  if (!stub.remoteStorageId) return true;
  const local = stub.createdAt ?? stub.lastModified ?? 0;
  const server = stub.remoteStorageUpdatedAt ?? 0;
  const serverUntil = server % 1000 === 0 ? server + 999 : server;
  return serverUntil < local;
}

/** The actions a file card offers, from the stub, the server settings and nothing else. */
export function availableCardActions(stub: TarnwellFileStub, server: ServerStorageSettings): CardAction[] {
  const actions: CardAction[] = ['openInViewer', 'pin', 'download'];
  const ownedLeaf = isOwned(stub) && stub.isLeaf !== false;
  if (server.storageEnabled && ownedLeaf && serverCopyIsStale(stub)) {
    actions.push(stub.remoteStorageId ? 'update' : 'upload');
  }
  if (server.storageEnabled && server.sharingEnabled && server.shareLinksEnabled && ownedLeaf)
    actions.push('share');
  if (isZipStub(stub)) actions.push('unzip');
  if ((stub.versionNumber ?? 1) > 1) actions.push('versionHistory');
  actions.push('close');
  return actions;
}
