import { useSyncExternalStore } from 'react';

import { createSeam } from '../../lib/createSeam';
import { usePickedFields } from '../store/useEditorState';

/** The actions the bars around the stage offer; cleared when the editor goes away. */
export interface EditorActions {
  fileName: string | null;
  fileId: string | null;
  save: () => void;
  download: () => void;
  pickFile: () => void;
  openWorkspaceFile: (id: string) => void;
  openDiskFile: (file: File) => void;
  /** Runs OCR on the document; ignored while it loads or OCR already runs. */
  runOcr: () => void;
  /** Whether the server offers OCR. */
  ocrAvailable: boolean;
}

export const editorActionsSeam = createSeam<EditorActions | null>(null);

/** A question the editor waits on: the save-risk and discard dialogs. */
export type EditorDialog =
  | { kind: 'risks'; lines: string[]; answer: (confirmed: boolean) => void }
  | { kind: 'discard'; name: string; answer: (confirmed: boolean) => void };

export const editorDialogSeam = createSeam<EditorDialog | null>(null);

/** Asks through the dialog seam; a newer question cancels the open one. */
export function askEditorDialog(
  question: { kind: 'risks'; lines: string[] } | { kind: 'discard'; name: string },
): Promise<boolean> {
  editorDialogSeam.get()?.answer(false);
  return new Promise((resolve) => {
    const answer = (confirmed: boolean) => {
      if (editorDialogSeam.get()?.answer === answer) editorDialogSeam.set(null);
      resolve(confirmed);
    };
    editorDialogSeam.set({ ...question, answer } as EditorDialog);
  });
}

/** What the editor knows of the file it shows, beyond the store. */
export interface EditorFileRecord {
  /** The name the document was opened under; saved copies are named after it. */
  baseName: string | null;
  /** The name of the version the editor holds: after a save, the saved copy's name. */
  fileName: string | null;
  /** The workspace file the document stands for; null for a file from disk not yet added. */
  fileId: string | null;
  requestedId: string | null;
  /** The last file an automatic open tried, so a failing file is not retried by itself. */
  triedKey: string | null;
  busy: boolean;
  saving: boolean;
  ocrRunning: boolean;
  confirmedRisks: string | null;
}

const INITIAL_FILE_RECORD: EditorFileRecord = {
  baseName: null,
  fileName: null,
  fileId: null,
  requestedId: null,
  triedKey: null,
  busy: false,
  saving: false,
  ocrRunning: false,
  confirmedRisks: null,
};

let fileRecord = INITIAL_FILE_RECORD;
const fileRecordListeners = new Set<() => void>();

function subscribeFileRecord(listener: () => void): () => void {
  fileRecordListeners.add(listener);
  return () => fileRecordListeners.delete(listener);
}

/** What the editor knows of its file; views follow only the fields they show. */
export const editorFileSeam = {
  get: (): EditorFileRecord => fileRecord,
  set(next: EditorFileRecord): void {
    fileRecord = next;
    for (const listener of [...fileRecordListeners]) listener();
  },
  reset(): void {
    this.set(INITIAL_FILE_RECORD);
  },
  use(): EditorFileRecord {
    return useSyncExternalStore(subscribeFileRecord, () => fileRecord);
  },
};

/**
 * The named fields of the file record; the component is drawn again only when one of them
 * changes (a save changes "busy" and "saving" several times, which the stage never shows).
 */
export function useEditorFileFields<K extends keyof EditorFileRecord>(
  ...keys: K[]
): Pick<EditorFileRecord, K> {
  return usePickedFields(subscribeFileRecord, editorFileSeam.get, keys);
}

export function updateEditorFile(patch: Partial<EditorFileRecord>): void {
  editorFileSeam.set({ ...editorFileSeam.get(), ...patch });
}
