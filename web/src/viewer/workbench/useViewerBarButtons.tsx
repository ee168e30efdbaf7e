// The viewer's buttons on the workbench bar, in the bar's order.
import {
  Bookmark,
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

import { useWorkbenchBar, type WorkbenchBarButton } from '../../frame/main/WorkbenchBarProvider';
import { useViewer } from '../context/ViewerProvider';

export function useViewerBarButtons(): WorkbenchBarButton[] {
  const { t } = useTranslation();
  const viewer = useViewer();
  const { registerButtons, unregisterButtons, setAction } = useWorkbenchBar();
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
        id: 'viewer-bookmarks',
        label: t('viewer.bar.bookmarks', 'Bookmarks'),
        icon: <Bookmark size={18} />,
        order: 60,
        active: viewer.flags.sidebars.bookmarks,
      },
      {
        id: 'viewer-attachments',
        label: t('viewer.bar.attachments', 'Attachments'),
        icon: <Paperclip size={18} />,
        order: 70,
        active: viewer.flags.sidebars.attachments,
      },
      ...(viewer.flags.hasLayers
        ? [
            {
              id: 'viewer-layers',
              label: t('viewer.bar.layers', 'Layers'),
              icon: <Layers size={18} />,
              order: 80,
              active: viewer.flags.sidebars.layers,
            },
          ]
        : []),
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
        order: 90,
        active: viewer.flags.sidebars.comments,
      },
    ],
    [t, viewer.flags.isSearchOpen, viewer.flags.sidebars, viewer.flags.hasLayers],
  );
  const { searchInterfaceActions, rotationActions, toggleSidebar, printActions } = viewer;
  useEffect(() => {
    registerButtons(buttons);
  }, [buttons, registerButtons]);
  const hasLayers = viewer.flags.hasLayers;
  useEffect(() => {
    if (!hasLayers) unregisterButtons(['viewer-layers']);
  }, [hasLayers, unregisterButtons]);
  useEffect(() => {
    setAction('viewer-search', searchInterfaceActions.toggle);
    setAction('viewer-rotate-left', rotationActions.rotateBackward);
    setAction('viewer-rotate-right', rotationActions.rotateForward);
    setAction('viewer-toggle-sidebar', () => toggleSidebar('thumbnails'));
    setAction('viewer-bookmarks', () => toggleSidebar('bookmarks'));
    setAction('viewer-attachments', () => toggleSidebar('attachments'));
    setAction('viewer-layers', () => toggleSidebar('layers'));
    setAction('viewer-toggle-comments', () => toggleSidebar('comments'));
    setAction('viewer-print', printActions.print);
  }, [setAction, searchInterfaceActions, rotationActions, toggleSidebar, printActions]);
  useEffect(
    () => () => {
      const ids = [
        'viewer-search',
        'viewer-rotate-left',
        'viewer-rotate-right',
        'viewer-toggle-sidebar',
        'viewer-bookmarks',
        'viewer-attachments',
        'viewer-layers',
        'viewer-toggle-comments',
        'viewer-print',
      ];
      unregisterButtons(ids);
      ids.forEach((id) => setAction(id, null));
    },
    [unregisterButtons, setAction],
  );
  return buttons;
}
