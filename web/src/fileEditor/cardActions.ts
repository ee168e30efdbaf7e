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

/** The server copy is missing or older than this version. */
export function serverCopyIsStale(stub: TarnwellFileStub): boolean {
  if (!stub.remoteStorageId) return true;
  const local = stub.createdAt ?? stub.lastModified ?? 0;
  return (stub.remoteStorageUpdatedAt ?? 0) < local;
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
