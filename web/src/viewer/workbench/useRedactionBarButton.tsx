// The bar's redaction button: "Redact" opens manual redaction, "Exit Redaction Mode" ends it.
import { Eraser, LogOut } from 'lucide-react';
import { useEffect } from 'react';
import { useTranslation } from 'react-i18next';

import { useWorkbenchBar } from '../../frame/main/WorkbenchBarProvider';
import { useNavigationActions } from '../../frame/navigation/NavigationProvider';
import { useToolWorkflowActions } from '../../frame/toolWorkflow/ToolWorkflowProvider';
import { useEnterManualRedaction } from '../../tools/redact/manualEntry';
import { useEditStore } from '../editing/useEditState';

const BUTTON_ID = 'viewer-annotation-controls';

export function useRedactionBarButton(): void {
  const { t } = useTranslation();
  const store = useEditStore();
  const { isRedactionMode } = store.getState();
  const { registerButtons, unregisterButtons, setAction } = useWorkbenchBar();
  const { requestNavigation, setSelectedTool } = useNavigationActions();
  const { setLeftPanelView } = useToolWorkflowActions();
  const enter = useEnterManualRedaction();

  const label = isRedactionMode
    ? t('viewer.bar.exitRedaction', 'Exit Redaction Mode')
    : t('viewer.bar.redact', 'Redact');
  useEffect(() => {
    registerButtons([
      {
        id: BUTTON_ID,
        label,
        icon: isRedactionMode ? <LogOut size={18} /> : <Eraser size={18} />,
        order: 60,
        active: isRedactionMode,
      },
    ]);
  }, [registerButtons, label, isRedactionMode]);

  useEffect(() => {
    // Unsaved edits are asked about first: saved as a version or dropped, marks start on a
    // settled document. Leaving keeps the marks made so far with the document's edits.
    const action = isRedactionMode
      ? () => {
          store.set({ isRedactionMode: false, activeTool: 'select' });
          setSelectedTool(null);
          setLeftPanelView('toolPicker');
        }
      : () => requestNavigation(enter);
    setAction(BUTTON_ID, action);
  }, [setAction, isRedactionMode, store, setSelectedTool, setLeftPanelView, requestNavigation, enter]);

  useEffect(
    () => () => {
      unregisterButtons([BUTTON_ID]);
      setAction(BUTTON_ID, null);
    },
    [unregisterButtons, setAction],
  );
}
