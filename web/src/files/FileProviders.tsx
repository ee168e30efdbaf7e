import type { ReactNode } from 'react';

import { HandedOverFiles } from './HandedOverFiles';
import { FileContextProvider } from './model/FileContextProvider';
import { useFileActions } from './model/hooks';
import type { TarnwellFileStub } from './model/types';
import { PasswordPrompt } from './password/PasswordPrompt';
import { OpenFileRestore } from './restore/OpenFileRestore';
import { IndexedDBProvider, useIndexedDB } from './store/IndexedDBProvider';

/** The browser file store and the file context, in that order. */
export function FileProviders({ children }: { children: ReactNode }) {
  return (
    <IndexedDBProvider>
      <FileContextProvider>
        {children}
        <PasswordPrompt />
        <OpenFileRestore />
      </FileContextProvider>
    </IndexedDBProvider>
  );
}

/** Files the shell hands over enter like the user's own adds; stored ones open with selection. */
export function WorkbenchFileEntry() {
  const { addFiles, addTarnwellFileStubs } = useFileActions();
  const { loadMetadata } = useIndexedDB();
  return (
    <HandedOverFiles
      addFiles={async (files) => {
        await addFiles(files, { selectFiles: true });
      }}
      loadStoredFile={loadMetadata}
      addStoredFiles={async (records) => {
        await addTarnwellFileStubs(records as TarnwellFileStub[], { selectFiles: true });
      }}
    />
  );
}
