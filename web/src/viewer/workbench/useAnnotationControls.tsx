// The bar's annotation controls: "Redact" opens manual redaction and "Exit Redaction Mode"
// ends it; "Toggle Annotations Visibility" hides the edits layer without changing the file.
import { Eraser, Eye, EyeOff, LogOut } from 'lucide-react';
import { useEffect } from 'react';
import { useTranslation } from 'react-i18next';

import { useWorkbenchBar } from '../../services/workbench/WorkbenchBarProvider';
import { useNavigationActions, useNavigationState } from '../../services/navigation/NavigationProvider';
import { useToolWorkflowActions } from '../../services/toolWorkflow/ToolWorkflowProvider';
import { useOptionalSignature } from '../../signatures/SignatureProvider';
import { useEnterManualRedaction } from '../../tools/redact/manualEntry';
import { useViewer } from '../context/ViewerProvider';
import { useEditStore } from '../editing/useEditState';
import { annotationsHideable } from './annotationVisibility';

const REDACT_ID = 'viewer-annotation-controls';
const VISIBILITY_ID = 'viewer-annotation-visibility';

export function useAnnotationControls(): void {
  const { t } = useTranslation();
  const store = useEditStore();
  const { isRedactionMode } = store.getState();
  const viewer = useViewer();
  const hidden = !viewer.flags.isAnnotationsVisible;
  const placing = useOptionalSignature()?.isPlacementMode ?? false;
  const { selectedTool } = useNavigationState();
  const { registerButtons, unregisterButtons, setAction } = useWorkbenchBar();
  const { requestNavigation, setSelectedTool } = useNavigationActions();
  const { setLeftPanelView } = useToolWorkflowActions();
  const enter = useEnterManualRedaction();

  const redactLabel = isRedactionMode
    ? t('viewer.bar.exitRedaction', 'Exit Redaction Mode')
    : t('viewer.bar.redact', 'Redact');
  const visibilityLabel = t('viewer.bar.toggleAnnotations', 'Toggle Annotations Visibility');
  const visibilityDisabled = !annotationsHideable(selectedTool, placing);
  useEffect(() => {
    registerButtons([
      {
        id: REDACT_ID,
        label: redactLabel,
        icon: isRedactionMode ? <LogOut size={18} /> : <Eraser size={18} />,
        order: 60,
        active: isRedactionMode,
      },
      {
        id: VISIBILITY_ID,
        label: visibilityLabel,
        icon: hidden ? <EyeOff size={18} /> : <Eye size={18} />,
        order: 60,
        active: hidden,
        disabled: visibilityDisabled,
      },
    ]);
  }, [registerButtons, redactLabel, isRedactionMode, visibilityLabel, hidden, visibilityDisabled]);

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
    setAction(REDACT_ID, action);
  }, [setAction, isRedactionMode, store, setSelectedTool, setLeftPanelView, requestNavigation, enter]);

  const { toggleAnnotationsVisibility } = viewer;
  useEffect(() => {
    setAction(VISIBILITY_ID, toggleAnnotationsVisibility);
  }, [setAction, toggleAnnotationsVisibility]);

  useEffect(
    () => () => {
      unregisterButtons([REDACT_ID, VISIBILITY_ID]);
      setAction(REDACT_ID, null);
      setAction(VISIBILITY_ID, null);
    },
    [unregisterButtons, setAction],
  );
}
