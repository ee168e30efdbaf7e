// What the file library and server storage give the file editor. Each is empty
// until its owner registers it; the cards then offer the matching actions.
import { createSeam } from '../lib/createSeam';
import type { TarnwellFileStub } from '../files/model/types';
import type { ServerStorageSettings } from './cardActions';

export interface ServerStorageActions {
  settings: ServerStorageSettings;
  /** Stores the file's chain on the server with its toasts ("Uploaded to server" or why not). */
  upload: (stub: TarnwellFileStub) => Promise<void>;
  /** Stores the file's chain quietly, every version marked as shared by link; answers the server id. */
  storeForSharing: (stub: TarnwellFileStub) => Promise<string>;
}

export const serverStorageSeam = createSeam<ServerStorageActions | null>(null);

/** Shows a file's versions (the file library's history view). */
export const versionHistorySeam = createSeam<((stub: TarnwellFileStub) => void) | null>(null);
