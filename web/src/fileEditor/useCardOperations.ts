import { useCallback } from 'react';

import { extractAndStoreFilesWithHistory } from '../files/archives/extractAndStore';
import { generateThumbnailForFile } from '../files/thumbnails/pdfThumbnails';
import { useFileActions, useFileSelectors } from '../files/model/hooks';
import { toTarnwellFile } from '../files/model/tarnwellFile';
import type { TarnwellFileStub } from '../files/model/types';
import { useOptionalIndexedDB } from '../files/store/IndexedDBProvider';
import { translate } from '../i18n/translate';
import { downloadBlob } from '../lib/downloadFile';
import { showToast } from '../ui/toasts/toastStore';

/** Download, pin, close and unzip of one card's file. */
export function useCardOperations() {
  const actions = useFileActions();
  const selectors = useFileSelectors();
  const store = useOptionalIndexedDB();

  const download = useCallback(
    async (stub: TarnwellFileStub) => {
      const file = selectors.getFile(stub.id);
      if (file) await downloadBlob(file, stub.name ?? file.name);
    },
    [selectors],
  );

  const togglePin = useCallback(
    (stub: TarnwellFileStub) => {
      const file = selectors.getFile(stub.id);
      if (!file) return;
      const name = stub.name ?? '';
      if (selectors.isFilePinned(file)) {
        actions.unpinFile(file);
        showToast({
          alertType: 'neutral',
          title: translate('fileEditor.unpinned', 'Unpinned {{name}}', { name }),
          durationMs: 3_000,
        });
      } else {
        actions.pinFile(file);
        showToast({
          alertType: 'neutral',
          title: translate('fileEditor.pinnedToast', 'Pinned {{name}}', { name }),
          durationMs: 3_000,
        });
      }
    },
    [actions, selectors],
  );

  const close = useCallback(
    async (stub: TarnwellFileStub) => {
      await actions.removeFiles([stub.id], false);
      showToast({
        alertType: 'neutral',
        title: translate('fileEditor.closed', 'Closed {{name}}', { name: stub.name ?? '' }),
        durationMs: 3_500,
      });
    },
    [actions],
  );

  const unzip = useCallback(
    async (stub: TarnwellFileStub) => {
      const name = stub.name ?? '';
      const file = selectors.getFile(stub.id);
      if (!file || !store) return;
      showToast({
        id: `unzip-${stub.id}`,
        alertType: 'neutral',
        title: translate('fileEditor.unzipping', 'Unzipping {{name}}', { name }),
      });
      try {
        const result = await extractAndStoreFilesWithHistory(
          file,
          {
            originalFileId: stub.originalFileId,
            parentFileId: stub.parentFileId,
            versionNumber: stub.versionNumber,
            toolHistory: stub.toolHistory?.map((entry) => ({ ...entry })),
          },
          {
            storeFile: (stored, extracted) =>
              store.storage.storeTarnwellFile(toTarnwellFile(extracted, stored.id), stored),
            generateThumbnail: generateThumbnailForFile,
          },
        );
        if (!result.success) {
          showToast({
            id: `unzip-${stub.id}`,
            alertType: 'error',
            title: translate('fileEditor.unzipFailed', 'Failed to extract files from {{name}}', { name }),
            body: result.errors.join('\n'),
          });
          return;
        }
        await actions.addTarnwellFileStubs(result.stubs, { selectFiles: true });
        await actions.removeFiles([stub.id], false);
        const count = result.stubs.length;
        showToast({
          id: `unzip-${stub.id}`,
          alertType: 'success',
          title:
            count === 1
              ? translate('fileEditor.extractedOne', 'Extracted {{count}} file from {{name}}', {
                  count,
                  name,
                })
              : translate('fileEditor.extractedMany', 'Extracted {{count}} files from {{name}}', {
                  count,
                  name,
                }),
          durationMs: 3_500,
        });
      } catch (error) {
        console.error('[FileEditor] unzip failed', error);
        showToast({
          id: `unzip-${stub.id}`,
          alertType: 'error',
          title: translate('fileEditor.unzipError', 'Error unzipping {{name}}', { name }),
        });
      }
    },
    [actions, selectors, store],
  );

  return { download, togglePin, close, unzip };
}
