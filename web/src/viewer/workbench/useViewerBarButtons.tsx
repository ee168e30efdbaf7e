// The viewer's buttons on the workbench bar, in the bar's order.
import {
  Bookmark,
  FormInput,
  Hand,
  Highlighter,
  Layers,
  LayoutGrid,
  MessageSquare,
  Paperclip,
  Printer,
  RotateCcw,
  RotateCw,
  Search,
} from 'lucide-react';
import { useEffect, useMemo } from 'react';
import { useTranslation } from 'react-i18next';

import { useWorkbenchBar, type WorkbenchBarButton } from '../../services/workbench/WorkbenchBarProvider';
import { useNavigationState } from '../../services/navigation/NavigationProvider';
import { useToolWorkflowActions } from '../../services/toolWorkflow/ToolWorkflowProvider';
import { useShownView, useViewer } from '../context/ViewerProvider';
import { useEditStore } from '../editing/useEditState';
import { rulerStore } from '../ruler/rulerStore';

export function useViewerBarButtons(): WorkbenchBarButton[] {
  const { t } = useTranslation();
  const viewer = useViewer();
  const { registerButtons, unregisterButtons, setAction } = useWorkbenchBar();
  const { selectedTool } = useNavigationState();
  const workflow = useToolWorkflowActions();
  const store = useEditStore();
  const isPanning = useShownView((view) => view.panning, false);
  // Marks waiting in redaction mode are applied or removed before the pages can be dragged.
  const panBlocked = !isPanning && store.getState().isRedactionMode && store.pendingMarks > 0;
  const buttons = useMemo<WorkbenchBarButton[]>(
    () => [
      {
        id: 'viewer-search',
        label: t('viewer.bar.search', 'Search'),
        icon: <Search size={18} />,
        order: 10,
        active: viewer.flags.isSearchOpen,
      },
      {
        id: 'viewer-pan-mode',
        label: panBlocked ? t('viewer.bar.panBlocked', 'Apply redactions first') : t('viewer.bar.pan', 'Pan'),
        icon: <Hand size={18} />,
        order: 20,
        active: isPanning,
        disabled: panBlocked,
      },
      {
        id: 'viewer-rotate-left',
        label: t('viewer.bar.rotateLeft', 'Rotate left'),
        icon: <RotateCcw size={18} />,
        order: 30,
      },
      {
        id: 'viewer-rotate-right',
        label: t('viewer.bar.rotateRight', 'Rotate right'),
        icon: <RotateCw size={18} />,
        order: 40,
      },
      {
        id: 'viewer-toggle-sidebar',
        label: t('viewer.bar.thumbnails', 'Page thumbnails'),
        icon: <LayoutGrid size={18} />,
        order: 50,
        active: viewer.flags.sidebars.thumbnails,
      },
      {
        id: 'viewer-toggle-bookmarks',
        label: t('viewer.bar.bookmarks', 'Bookmarks'),
        icon: <Bookmark size={18} />,
        order: 55,
        active: viewer.flags.sidebars.bookmarks,
      },
      {
        id: 'viewer-toggle-attachments',
        label: t('viewer.bar.attachments', 'Attachments'),
        icon: <Paperclip size={18} />,
        order: 56,
        active: viewer.flags.sidebars.attachments,
      },
      ...(viewer.flags.hasLayers
        ? [
            {
              id: 'viewer-toggle-layers',
              label: t('viewer.bar.layers', 'Layers'),
              icon: <Layers size={18} />,
              order: 56.3,
              active: viewer.flags.sidebars.layers,
            },
          ]
        : []),
      // Printing also has its own bar button, beside the keyboard shortcut.
      {
        id: 'viewer-print',
        label: t('viewer.bar.print', 'Print'),
        icon: <Printer size={18} />,
        order: 85,
      },
      {
        id: 'viewer-toggle-comments',
        label: t('viewer.bar.comments', 'Comments'),
        icon: <MessageSquare size={18} />,
        order: 56.5,
        active: viewer.flags.sidebars.comments,
      },
      {
        id: 'viewer-annotations',
        label: t('viewer.bar.annotations', 'Annotate'),
        icon: <Highlighter size={18} />,
        order: 58,
        active: selectedTool === 'annotate',
      },
      {
        id: 'viewer-form-fill',
        label: t('viewer.bar.formEditor', 'Form Editor'),
        icon: <FormInput size={18} />,
        order: 62,
        active: selectedTool === 'formFill',
      },
    ],
    [
      t,
      viewer.flags.isSearchOpen,
      viewer.flags.sidebars,
      viewer.flags.hasLayers,
      selectedTool,
      isPanning,
      panBlocked,
    ],
  );
  const { searchInterfaceActions, rotationActions, toggleSidebar, printActions } = viewer;
  useEffect(() => {
    registerButtons(buttons);
  }, [buttons, registerButtons]);
  const hasLayers = viewer.flags.hasLayers;
  useEffect(() => {
    if (!hasLayers) unregisterButtons(['viewer-toggle-layers']);
  }, [hasLayers, unregisterButtons]);
  useEffect(() => {
    setAction('viewer-search', searchInterfaceActions.toggle);
    setAction('viewer-rotate-left', rotationActions.rotateBackward);
    setAction('viewer-rotate-right', rotationActions.rotateForward);
    setAction('viewer-toggle-sidebar', () => toggleSidebar('thumbnails'));
    setAction('viewer-toggle-bookmarks', () => toggleSidebar('bookmarks'));
    setAction('viewer-toggle-attachments', () => toggleSidebar('attachments'));
    setAction('viewer-toggle-layers', () => toggleSidebar('layers'));
    setAction('viewer-toggle-comments', () => toggleSidebar('comments'));
    setAction('viewer-print', printActions.print);
  }, [setAction, searchInterfaceActions, rotationActions, toggleSidebar, printActions]);
  const { handleToolSelect, handleBackToTools } = workflow;
  const { panActions } = viewer;
  useEffect(() => {
    setAction('viewer-pan-mode', () => {
      // Dragging the pages and measuring on them would fight over the same presses.
      if (!isPanning) rulerStore.setActive(false);
      panActions.togglePan();
    });
  }, [setAction, panActions, isPanning]);
  useEffect(() => {
    // Unsaved edits are asked about by the tool switch itself before the tool changes.
    setAction('viewer-annotations', () => handleToolSelect('annotate'));
    setAction('viewer-form-fill', () =>
      selectedTool === 'formFill' ? handleBackToTools() : handleToolSelect('formFill'),
    );
  }, [setAction, selectedTool, handleToolSelect, handleBackToTools]);
  useEffect(
    () => () => {
      const ids = [
        'viewer-search',
        'viewer-rotate-left',
        'viewer-rotate-right',
        'viewer-toggle-sidebar',
        'viewer-toggle-bookmarks',
        'viewer-toggle-attachments',
        'viewer-toggle-layers',
        'viewer-toggle-comments',
        'viewer-print',
        'viewer-annotations',
        'viewer-form-fill',
        'viewer-pan-mode',
      ];
      unregisterButtons(ids);
      ids.forEach((id) => setAction(id, null));
    },
    [unregisterButtons, setAction],
  );
  return buttons;
}
