export interface ToolHistoryEntry {
  toolId: string;
  timestamp: number;
}

export interface ProcessedPage {
  pageNumber: number;
  thumbnail?: string;
  rotation: number;
  splitBefore: boolean;
  width?: number;
  height?: number;
}

/** Page metadata of a file. */
export interface ProcessedFile {
  totalPages?: number;
  pages: ProcessedPage[];
  thumbnailUrl?: string;
  lastProcessed?: number;
  isEncrypted?: boolean;
}

/** The record of one open or stored file. */
export interface TarnwellFileStub {
  id: string;
  name?: string;
  size?: number;
  type?: string;
  lastModified?: number;
  quickKey?: string;
  createdAt?: number;
  isLeaf?: boolean;
  versionNumber?: number;
  originalFileId?: string;
  parentFileId?: string;
  toolHistory?: ToolHistoryEntry[];
  derivedFromTool?: boolean;
  sourceFileIds?: string[];
  thumbnailUrl?: string;
  processedFile?: ProcessedFile;
  insertAfterPageId?: string;
  folderId?: string | null;
  classificationLabels?: string[];
  classificationConfidence?: number;
  classificationLocked?: boolean;
  localFilePath?: string;
  isDirty?: boolean;
  diskSyncedSize?: number;
  diskSyncedModifiedMs?: number;
  orphanedFilePath?: string;
  diskConflictAt?: number;
  diskReloadedAt?: number;
  diskUnavailableReason?: string;
  remoteStorageId?: string;
  remoteStorageUpdatedAt?: number;
  remoteOwnerUsername?: string;
  remoteOwnedByCurrentUser?: boolean;
  remoteAccessRole?: string;
  remoteSharedViaLink?: boolean;
  remoteHasShareLinks?: boolean;
  remoteShareToken?: string;
  dataUnavailable?: boolean;
  blobUrl?: string;
}

/** A browser File that knows its file id and quick key. */
export type TarnwellFile = File & { readonly fileId: string; readonly quickKey: string };

export interface FileContextState {
  files: { ids: string[]; byId: Record<string, TarnwellFileStub> };
  pinnedFiles: ReadonlySet<string>;
  ui: {
    selectedFileIds: string[];
    selectedPageNumbers: number[];
    isProcessing: boolean;
    processingProgress: number;
    hasUnsavedChanges: boolean;
    errorFileIds: string[];
  };
}

/** Stub fields that link a file to disk or server storage or carry its classification. */
export const LINKED_STUB_FIELDS = [
  'localFilePath',
  'isDirty',
  'diskSyncedSize',
  'diskSyncedModifiedMs',
  'orphanedFilePath',
  'diskConflictAt',
  'diskReloadedAt',
  'remoteStorageId',
  'remoteStorageUpdatedAt',
  'remoteOwnerUsername',
  'remoteOwnedByCurrentUser',
  'remoteAccessRole',
  'remoteSharedViaLink',
  'remoteHasShareLinks',
  'remoteShareToken',
  'classificationLabels',
  'classificationConfidence',
  'classificationLocked',
] as const satisfies ReadonlyArray<keyof TarnwellFileStub>;
