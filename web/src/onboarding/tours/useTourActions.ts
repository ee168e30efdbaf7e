import { useCallback } from 'react';
import { useLocation, useNavigate } from 'react-router';

import { useFileActions } from '../../files/model/hooks';
import { useNavigationActions } from '../../services/navigation/NavigationProvider';
import { useToolWorkflowActions } from '../../services/toolWorkflow/ToolWorkflowProvider';
import { useFilesModalContext } from '../../library/FilesModalProvider';
import { rememberSettingsOrigin } from '../../settings/settingsOrigin';
import { requestToolParameters } from '../../services/toolWorkflow/parameterRequests';
import { addSample } from './sampleFile';
import { TOUR_CROP_AREA, type TourAction } from './toolsTour';
import { enabledButton, reviewSettled } from './tourReadiness';
import { waitForElement } from './waitForElement';

// A run on a busy server can take a while; the tour shows its step either way.
const RUN_GIVE_UP_MS = 60_000;
const READY_GIVE_UP_MS = 15_000;

/** What the tools tour does to the application before a step shows. */
export function useTourActions(tourFiles: Set<string>): (action: TourAction) => Promise<void> {
  const workflow = useToolWorkflowActions();
  const navigation = useNavigationActions();
  const filesModal = useFilesModalContext();
  const fileActions = useFileActions();
  const navigate = useNavigate();
  const location = useLocation();
  const away = location.pathname.startsWith('/settings') || location.pathname.startsWith('/docs');

  return useCallback(
    async (action: TourAction) => {
      switch (action) {
        case 'openCrop':
          if (away) await navigate('/');
          workflow.setReaderMode(false);
          workflow.handleToolSelect('crop');
          return;
        case 'openFileDialog':
          filesModal.openFilesModal();
          return;
        case 'loadSample': {
          const ids = await addSample((files) => fileActions.addFiles(files, { selectFiles: true }));
          ids.forEach((id) => tourFiles.add(id));
          filesModal.closeFilesModal();
          return;
        }
        case 'setCropArea':
          requestToolParameters('crop', { autoCrop: false, cropArea: { ...TOUR_CROP_AREA } });
          return;
        case 'runTool': {
          const button = await waitForElement(
            '[data-tour="tool-run"] button',
            READY_GIVE_UP_MS,
            enabledButton,
          );
          if (!(button instanceof HTMLButtonElement)) return;
          button.click();
          await waitForElement('[data-tour="tool-review"]', RUN_GIVE_UP_MS, reviewSettled);
          return;
        }
        case 'showFileCards':
          navigation.setWorkbench('fileEditor');
          return;
        case 'openToursBlock':
          rememberSettingsOrigin('/');
          await navigate('/settings/about#tours');
          return;
      }
    },
    [away, navigate, workflow, filesModal, fileActions, navigation, tourFiles],
  );
}
