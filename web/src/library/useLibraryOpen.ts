import { useCallback } from 'react';

import { useFileActions, useFileContext } from '../files/model/hooks';
import type { TarnwellFileStub } from '../files/model/types';
import { useNavigationActions, useNavigationState } from '../services/navigation/NavigationProvider';
import { isCustomWorkbench } from '../services/navigation/workbench';
import { translate } from '../i18n/translate';
import { showToast } from '../ui/toasts/toastStore';

export const UNAVAILABLE_TOAST_MS = 6_000;

export function showDataUnavailable(): void {
  showToast({
    alertType: 'warning',
    title: translate('fileSidebar.unavailable.title', 'File data is unavailable'),
    body: translate(
      'fileSidebar.unavailable.body',
      "This browser lost this file's contents. Upload it again to keep working with it.",
    ),
    durationMs: UNAVAILABLE_TOAST_MS,
  });
}

/** Shows the right view after files were opened: the viewer for one, the file editor for several. */
export function useShowOpenedFiles() {
  const { workbench } = useNavigationState();
  const { setWorkbench } = useNavigationActions();
  return useCallback(
    (count: number) => {
      if (count === 0 || workbench === 'pageEditor' || isCustomWorkbench(workbench)) return;
      setWorkbench(count === 1 ? 'viewer' : 'fileEditor');
    },
    [workbench, setWorkbench],
  );
}

/** Adds files from the computer the way every "Add files" does. */
export function useAddFromComputer() {
  const { addFiles } = useFileActions();
  const show = useShowOpenedFiles();
  return useCallback(
    async (files: File[]) => {
      if (files.length === 0) return;
      try {
        const added = await addFiles(files, { selectFiles: true });
        show(added.length);
      } catch (error) {
        showToast({
          alertType: 'error',
          title: translate('fileUpload.failed', 'Upload failed'),
          body:
            error instanceof Error && error.message
              ? error.message
              : translate('fileUpload.failedBody', 'Could not add the selected files.'),
        });
      }
    },
    [addFiles, show],
  );
}

/**
 * Opens stored records in the workbench from the sidebar: appended to the
 * selection in the page editor; else the viewer when the workbench was empty.
 */
export function useOpenFromSidebar() {
  const { addTarnwellFileStubs } = useFileActions();
  const { store } = useFileContext();
  const { workbench } = useNavigationState();
  const { setWorkbench } = useNavigationActions();
  return useCallback(
    async (stubs: TarnwellFileStub[]) => {
      const wasEmpty = store.getState().files.ids.length === 0;
      const added = await addTarnwellFileStubs(stubs, { selectFiles: true });
      if (added.length === 0 || workbench === 'pageEditor' || isCustomWorkbench(workbench)) return;
      setWorkbench(wasEmpty ? 'viewer' : 'fileEditor');
    },
    [addTarnwellFileStubs, store, workbench, setWorkbench],
  );
}
