// What the file library and server storage give the file editor. Each is empty
// until its owner registers it; the cards then offer the matching actions.
import { createSeam } from '../frame/seams/workbenchSeams';
import type { TarnwellFileStub } from '../files/model/types';
import type { ServerStorageSettings } from './cardActions';

export interface ServerStorageActions {
  settings: ServerStorageSettings;
  /** Opens the "Upload to Server" dialog for the file. */
  upload: (stub: TarnwellFileStub) => void;
  /** Opens the "Share File" dialog for the file. */
  share: (stub: TarnwellFileStub) => void;
}

export const serverStorageSeam = createSeam<ServerStorageActions | null>(null);

/** Shows a file's versions (the file library's history view). */
export const versionHistorySeam = createSeam<((stub: TarnwellFileStub) => void) | null>(null);

/** Asks before closing a file; the file library's shared confirmation takes this over. */
export const closeConfirmSeam = createSeam<((stub: TarnwellFileStub) => Promise<boolean>) | null>(null);
