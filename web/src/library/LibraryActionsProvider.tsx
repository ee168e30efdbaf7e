import {
  createContext,
  lazy,
  Suspense,
  useCallback,
  useContext,
  useMemo,
  useState,
  type ReactNode,
} from 'react';

import { openInNewWindow } from '../boot/desktop';
import { useFileActions } from '../files/model/hooks';
import { useNavigationActions } from '../services/navigation/NavigationProvider';
import { translate } from '../i18n/translate';
import { showToast } from '../ui/toasts/toastStore';
import { deletePrompt, executeDelete, type DeletePrompt, type DeleteScope } from './deleteFlow';
import type { LibraryFile } from './libraryTypes';
import { showDataUnavailable } from './useLibraryOpen';
import { useFileOps } from './useFileOps';

// The dialogs' code loads when one is first asked for: the frame starts without them.
const DeleteFilesModal = lazy(() =>
  import('./dialogs/DeleteFilesModal').then((module) => ({ default: module.DeleteFilesModal })),
);
const RenameFileModal = lazy(() =>
  import('./dialogs/RenameFileModal').then((module) => ({ default: module.RenameFileModal })),
);
const VersionJourneyModal = lazy(() =>
  import('./dialogs/VersionJourneyModal').then((module) => ({ default: module.VersionJourneyModal })),
);

export interface LibraryActions {
  download: (file: LibraryFile) => Promise<void>;
  duplicate: (file: LibraryFile, listedNames: Iterable<string>) => Promise<void>;
  openRename: (file: LibraryFile) => void;
  openVersions: (file: LibraryFile) => void;
  openInNewWindow: (file: LibraryFile) => void;
  /** Deletes at once when nothing is on the server, else asks where. */
  requestDelete: (files: LibraryFile[], options?: { alwaysConfirm?: boolean }) => Promise<void>;
}

type Dialog =
  | { kind: 'rename'; file: LibraryFile }
  | { kind: 'versions'; file: LibraryFile }
  | { kind: 'delete'; files: LibraryFile[]; prompt: Exclude<DeletePrompt, { kind: 'none' }> };

const LibraryActionsContext = createContext<LibraryActions | null>(null);

function errorText(error: unknown): string | undefined {
  return error instanceof Error && error.message ? error.message : undefined;
}

/** The per-file actions shared by the sidebar, the library page and the cards, with their dialogs. */
export function LibraryActionsProvider({ children }: { children: ReactNode }) {
  const ops = useFileOps();
  const { addTarnwellFileStubs } = useFileActions();
  const { setWorkbench } = useNavigationActions();
  const [dialog, setDialog] = useState<Dialog | null>(null);
  const close = useCallback(() => setDialog(null), []);

  const runDelete = useCallback(
    async (files: LibraryFile[], scope: DeleteScope) => executeDelete(files, scope, ops.deleteDeps),
    [ops],
  );

  const actions = useMemo<LibraryActions>(
    () => ({
      download: async (file) => {
        if (file.dataUnavailable) return showDataUnavailable();
        try {
          await ops.download(file);
        } catch (error) {
          showToast({
            alertType: 'error',
            title: translate('fileSidebar.download.failed', 'Download failed'),
            body: errorText(error),
          });
        }
      },
      duplicate: async (file, listedNames) => {
        if (file.dataUnavailable) return showDataUnavailable();
        try {
          await ops.duplicate(file, listedNames);
        } catch (error) {
          console.error('[fileSidebar] duplicate failed', error);
          showToast({
            alertType: 'error',
            title: translate('fileSidebar.duplicate.failed', 'Could not duplicate file'),
          });
        }
      },
      openRename: (file) => setDialog({ kind: 'rename', file }),
      openVersions: (file) => setDialog({ kind: 'versions', file }),
      openInNewWindow: (file) => void openInNewWindow(file),
      requestDelete: async (files, options = {}) => {
        const prompt = deletePrompt(files, options.alwaysConfirm);
        if (prompt.kind !== 'none') return setDialog({ kind: 'delete', files, prompt });
        try {
          await runDelete(files, 'device');
        } catch (error) {
          showToast({
            alertType: 'error',
            title: errorText(error) ?? translate('fileSidebar.delete.failed', 'Could not delete. Try again.'),
          });
        }
      },
    }),
    [ops, runDelete],
  );

  return (
    <LibraryActionsContext.Provider value={actions}>
      {children}
      <Suspense fallback={null}>
        {dialog?.kind === 'rename' && (
          <RenameFileModal file={dialog.file} onRename={ops.rename} onClose={close} />
        )}
        {dialog?.kind === 'versions' && (
          <VersionJourneyModal
            file={dialog.file}
            onClose={close}
            onRemove={ops.removeVersion}
            onAdd={async (version) => {
              await addTarnwellFileStubs([version], { selectFiles: true });
              setWorkbench('fileEditor');
            }}
          />
        )}
        {dialog?.kind === 'delete' && (
          <DeleteFilesModal
            count={dialog.files.length}
            prompt={dialog.prompt}
            onClose={close}
            onDelete={(scope) => runDelete(dialog.files, scope)}
          />
        )}
      </Suspense>
    </LibraryActionsContext.Provider>
  );
}

export function useLibraryActions(): LibraryActions {
  const context = useContext(LibraryActionsContext);
  if (!context) throw new Error('useLibraryActions must be used within a LibraryActionsProvider');
  return context;
}
