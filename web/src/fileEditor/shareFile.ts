import type { TarnwellFileStub } from '../files/model/types';
import { serverCopyIsStale } from './cardActions';

export interface ShareFileDeps {
  storeForSharing: (stub: TarnwellFileStub) => Promise<string>;
  createShareLink: (serverId: string, accessRole: string) => Promise<{ token: string }>;
}

export class MissingServerIdError extends Error {
  constructor() {
    super('Missing stored file ID for sharing.');
  }
}

/** A link to the file: its chain is stored first when the server copy is missing or older. */
export async function createFileShareLink(
  stub: TarnwellFileStub,
  accessRole: string,
  deps: ShareFileDeps,
): Promise<string> {
  const serverId = serverCopyIsStale(stub) ? await deps.storeForSharing(stub) : stub.remoteStorageId;
  if (!serverId) throw new MissingServerIdError();
  return (await deps.createShareLink(serverId, accessRole)).token;
}
