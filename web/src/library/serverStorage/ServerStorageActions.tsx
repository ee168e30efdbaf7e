import { createContext, useContext } from 'react';

import type { LibraryFile } from '../libraryTypes';

export interface ServerStorageActions {
  /** Server copies and folders are offered by the server. */
  storageEnabled: boolean;
  /** Stores the files with their histories on the server (new copies or updates). */
  uploadFiles: (files: LibraryFile[]) => Promise<void>;
  /** Stores the chains of the files as one server copy; returns its server id. */
  storeFiles: (files: LibraryFile[]) => Promise<string>;
  /** Stores the file's chain to be shared by link; returns its server id. */
  storeForSharing: (file: LibraryFile) => Promise<string>;
  /** Opens "Manage Sharing", or "Share file" for a file without a server copy. */
  openSharing: (file: LibraryFile) => void;
}

const OFF: ServerStorageActions = {
  storageEnabled: false,
  uploadFiles: async () => undefined,
  storeFiles: () => Promise.reject(new Error("Server folder storage isn't enabled.")),
  storeForSharing: () => Promise.reject(new Error("Server folder storage isn't enabled.")),
  openSharing: () => undefined,
};

export const ServerStorageActionsContext = createContext<ServerStorageActions>(OFF);

export function useServerStorageActions(): ServerStorageActions {
  return useContext(ServerStorageActionsContext);
}
