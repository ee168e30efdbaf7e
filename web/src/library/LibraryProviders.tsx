import { lazy, Suspense, useEffect, type ReactNode } from 'react';

import { fileSidebarSlot } from '../frame/main/FileSidebarSlot';
import { registerWorkbenchView } from '../frame/main/workbenchViews';
import { LoadingView } from '../frame/LoadingView';
import { ServerStorageProvider } from '../serverStorage/ServerStorageProvider';
import { EditorSeams } from './EditorSeams';
import { FileSidebar } from './FileSidebar';
import { FilesModalProvider } from './FilesModalProvider';
import { FolderProvider } from './FolderProvider';
import { phoneUploadSeam } from './librarySeams';
import { LibraryActionsProvider } from './LibraryActionsProvider';
import { retireLegacyWorker } from './retireLegacyWorker';

const LazyFileManagerView = lazy(() => import('./FileManagerView'));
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
