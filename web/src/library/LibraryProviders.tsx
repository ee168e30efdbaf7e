import { lazy, Suspense, useEffect, type ComponentType, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';

import { fileSidebarSlot } from '../services/workbench/FileSidebarSlot';
import { registerWorkbenchView } from '../services/workbench/workbenchViews';
import { LoadingView } from '../ui/LoadingView';
import { ServerStorageProvider } from './serverStorage/ServerStorageProvider';
import { useServerListsAhead } from './serverStorage/useLibraryFiles';
import { EditorSeams } from './EditorSeams';
import { FilesModalProvider } from './FilesModalProvider';
import { FolderProvider } from './FolderProvider';
import { phoneUploadSeam } from './librarySeams';
import { LibraryActionsProvider } from './LibraryActionsProvider';
import { retireLegacyWorker } from './retireLegacyWorker';
import { prepareTimeLabels } from './timeLabel';
import { useWarmStoredLeaves } from './useStoredLeaves';

let loadedFileManagerView: ComponentType | null = null;
const loadFileManagerView = () =>
  import('./FileManagerView').then((module) => {
    loadedFileManagerView = module.default;
    return module;
  });
const LazyFileManagerView = lazy(loadFileManagerView);
// Shown once a file is open: its code is not part of the first paint.
const LazySidebar = lazy(() => import('./FileSidebar').then((module) => ({ default: module.FileSidebar })));

function FileSidebar() {
  return (
    <Suspense fallback={null}>
      <LazySidebar />
    </Suspense>
  );
}
const LazyMobileUploadModal = lazy(() =>
  import('../phone/MobileUploadModal').then((module) => ({ default: module.MobileUploadModal })),
);

function PhoneUpload({ onClose }: { onClose: () => void }) {
  return (
    <Suspense fallback={null}>
      <LazyMobileUploadModal onClose={onClose} />
    </Suspense>
  );
}

function LibraryPage() {
  // Once its code is in, the page draws in the same pass as the switch to it.
  const Loaded = loadedFileManagerView;
  if (Loaded) return <Loaded />;
  return (
    <Suspense fallback={<LoadingView />}>
      <LazyFileManagerView />
    </Suspense>
  );
}

/** The folders of the library, for everything that lists files. */
export function LibraryFolders({ children }: { children: ReactNode }) {
  return <FolderProvider>{children}</FolderProvider>;
}

/** Server storage, the per-file actions and the file picker; registers the sidebar and the library page. */
export function LibraryWorkbench({ children }: { children: ReactNode }) {
  const { i18n } = useTranslation();
  const warmStoredLeaves = useWarmStoredLeaves();
  useServerListsAhead();
  // The file list's first row often comes with a file being taken in: its time formats are
  // ready before.
  useEffect(() => prepareTimeLabels(i18n.language), [i18n.language]);
  useEffect(() => {
    // The library page's code and its list are ready before the first visit.
    const idle = requestIdleCallback(() => {
      void loadFileManagerView();
      warmStoredLeaves();
    });
    return () => cancelIdleCallback(idle);
    // Once per start: later reads follow the store's changes.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);
  useEffect(() => {
    fileSidebarSlot.set(FileSidebar);
    phoneUploadSeam.set(PhoneUpload);
    const unregister = registerWorkbenchView('myFiles', LibraryPage);
    void retireLegacyWorker();
    return () => {
      unregister();
      if (fileSidebarSlot.get() === FileSidebar) fileSidebarSlot.set(null);
      if (phoneUploadSeam.get() === PhoneUpload) phoneUploadSeam.set(null);
    };
  }, []);
  return (
    <ServerStorageProvider>
      <LibraryActionsProvider>
        <FilesModalProvider>
          <EditorSeams />
          {children}
        </FilesModalProvider>
      </LibraryActionsProvider>
    </ServerStorageProvider>
  );
}
