// The structure sidebars of the viewer (bookmarks, attachments, layers), mounted with
// the document view; a portfolio opens its file list by itself once per file.
import { useEffect, useRef } from 'react';

import { readFileBytes } from '../../engines';
import { useFileSelectors } from '../../files/model';
import { useViewer } from '../context/ViewerProvider';
import { readPortfolioCached } from '../portfolio/readPortfolio';
import { AttachmentsSidebar } from './attachments/AttachmentsSidebar';
import { BookmarksSidebar, type StructureSidebarProps } from './bookmarks/BookmarksSidebar';
import { LayersSidebar } from './layers/LayersSidebar';
import { useLayers } from './layers/useLayers';

function usePortfolioAutoOpen(document: StructureSidebarProps['document']) {
  const viewer = useViewer();
  const selectors = useFileSelectors();
  const opened = useRef(new Set<string>());
  const fileId = viewer.flags.activeFileId;
  const { setSidebarOpen } = viewer;
  useEffect(() => {
    if (!document || !fileId || opened.current.has(fileId)) return;
    const file = selectors.getFile(fileId);
    if (!file) return;
    let live = true;
    readPortfolioCached(document.key, () => readFileBytes(file)).then(
      (portfolio) => {
        if (!live || !portfolio.isPortfolio || opened.current.has(fileId)) return;
        opened.current.add(fileId);
        setSidebarOpen('attachments', true);
      },
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [document, fileId, selectors, setSidebarOpen]);
}

export function ViewerSidebars(props: StructureSidebarProps) {
  const { sidebars } = useViewer().flags;
  const layers = useLayers(props.document);
  usePortfolioAutoOpen(props.document);
  return (
    <>
      {sidebars.bookmarks && <BookmarksSidebar {...props} />}
      {sidebars.attachments && <AttachmentsSidebar document={props.document} />}
      {sidebars.layers && <LayersSidebar document={props.document} state={layers} />}
    </>
  );
}
