// The structure sidebars of the viewer (bookmarks, attachments, layers), mounted with
// the document view; a portfolio opens its file list by itself once per file.
import { useEffect } from 'react';

import { useFileSelectors, useFileState } from '../../files/model';
import { useViewer } from '../context/ViewerProvider';
import { contentKeyOf } from '../document/documentIdentity';
import { autoOpenedPortfolios } from '../portfolio/autoOpenedFiles';
import { isPortfolioDocument } from '../portfolio/readPortfolio';
import { AttachmentsSidebar } from './attachments/AttachmentsSidebar';
import { BookmarksSidebar, type StructureSidebarProps } from './bookmarks/BookmarksSidebar';
import { LayersSidebar } from './layers/LayersSidebar';
import { useLayers } from './layers/useLayers';

function usePortfolioAutoOpen(document: StructureSidebarProps['document']) {
  const viewer = useViewer();
  const selectors = useFileSelectors();
  const workspaceIds = useFileState((state) => state.files.ids);
  const fileId = viewer.flags.activeFileId;
  const { setSidebarOpen } = viewer;
  useEffect(() => autoOpenedPortfolios.keepOnly(workspaceIds), [workspaceIds]);
  useEffect(() => {
    if (!document || !fileId || autoOpenedPortfolios.has(fileId)) return;
    const file = selectors.getFile(fileId);
    // Right after a switch the previous file's document is still shown for a moment;
    // judging the new file by it opened the list of a file that has none.
    if (!file || contentKeyOf({ file, stub: selectors.getTarnwellFileStub(fileId) }) !== document.key) return;
    let live = true;
    // Only the catalog is read here: every file shown passes this way, and reading
    // each one's embedded files (or parsing it whole) would cost its size again.
    isPortfolioDocument(document).then(
      (isPortfolio) => {
        if (!live || !isPortfolio || !autoOpenedPortfolios.claim(fileId)) return;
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
