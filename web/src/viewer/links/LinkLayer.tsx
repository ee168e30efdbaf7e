// The links of a page as click areas: in-document links scroll to their page, web and
// mail links open through the shell, anything else is refused.
import { ActionIcon, Group, Paper, Text, Tooltip } from '@mantine/core';
import { Trash2 } from 'lucide-react';
import { useEffect, useMemo, useRef, useState, useSyncExternalStore } from 'react';
import type { PageViewport } from 'pdfjs-dist/types/src/display/display_utils';
import { useTranslation } from 'react-i18next';

import { openExternalTab, safeExternalUrl } from '../../boot/desktop';
import type { ViewerDocument } from '../document/ViewerDocument';
import { shortLinkLabel } from './linkLabel';
import { Subtype } from '../annotation/toolStyles';
import { useViewer } from '../context/ViewerProvider';
import { readPageLinks, type PageLink } from '../engine/pageLinks';
import { linkAction, withObjectNumbers, type ShownLink } from './shownLink';

const MIN_SIZE = 6;
const TOOLBAR_GAP = 8;
const TOOLBAR_HEIGHT = 28;
const HIDE_DELAY_MS = 120;

async function readLinks(document: ViewerDocument, pageIndex: number): Promise<PageLink[]> {
  // Pictures come first: the reader waits for them, not for the links. Each read is a
  // round trip through the engine's one-call-at-a-time queue, and its answer waits for a
  // main thread busy with the scroll: read between two pictures of a reader who keeps
  // scrolling, the links of the pages ahead held back the next page's picture.
  const [page] = await Promise.all([document.knownPage(pageIndex), document.picturesRested()]);
  return readPageLinks(document.engine, document.engineDocument, page);
}

export function LinkLayer({
  document,
  pageIndex,
  viewport,
  onGoToPage,
  onDeleteLink,
}: {
  document: ViewerDocument;
  pageIndex: number;
  viewport: PageViewport;
  onGoToPage: (page: number) => void;
  /** Deletes the file's link of this object number (until the next save); absent where nothing is edited. */
  onDeleteLink?: (pageIndex: number, objectNumber: number) => void;
}) {
  const { t } = useTranslation();
  const [read, setLinks] = useState<PageLink[]>([]);
  // The engine names links by ids of its own; the editor knows the file's link objects.
  const { editStore } = useViewer();
  const existing = useSyncExternalStore(editStore.subscribe, () => editStore.getState().existing);
  const links = useMemo(
    () =>
      withObjectNumbers(
        read,
        existing.filter((item) => item.pageIndex === pageIndex && item.subtype === Subtype.Link),
      ),
    [read, existing, pageIndex],
  );
  const [hovered, setHovered] = useState<ShownLink | null>(null);
  const hideTimer = useRef<number | undefined>(undefined);
  // A link the user deleted is gone from the page until the deletion is undone.
  useSyncExternalStore(document.subscribeHidden, document.getHiddenVersion);
  useEffect(() => {
    let live = true;
    void readLinks(document, pageIndex).then(
      (found) => live && setLinks(found),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [document, pageIndex]);
  useEffect(() => () => window.clearTimeout(hideTimer.current), []);

  // The toolbar stays while the pointer moves from the link onto it.
  const show = (link: ShownLink) => {
    window.clearTimeout(hideTimer.current);
    setHovered(link);
  };
  const hideSoon = () => {
    window.clearTimeout(hideTimer.current);
    hideTimer.current = window.setTimeout(() => setHovered(null), HIDE_DELAY_MS);
  };

  const open = (link: ShownLink) => {
    const action = linkAction(link, safeExternalUrl);
    if (action.kind === 'page') onGoToPage(action.page + 1);
    else if (action.kind === 'open') void openExternalTab(action.url);
    else console.warn('[LinkLayer] Blocked unsafe URL:', action.target);
  };

  const shown = links.filter(
    (link) => link.objectNumber === null || !document.isHidden(`${link.objectNumber}R`),
  );
  const labelOf = (link: ShownLink) =>
    link.targetPage !== undefined
      ? t('viewer.link.page', 'Page {{page}}', { page: link.targetPage + 1 })
      : shortLinkLabel(link.url ?? link.refused ?? '');
  const toolbarLink = hovered && shown.includes(hovered) ? hovered : null;
  const deletable = toolbarLink && onDeleteLink ? toolbarLink.objectNumber : null;

  return (
    <div className="vq-link-layer">
      {shown.map((link) => {
        const [x1, y1, x2, y2] = viewport.convertToViewportRectangle(link.rect) as [
          number,
          number,
          number,
          number,
        ];
        const width = Math.max(MIN_SIZE, Math.abs(x2 - x1));
        const height = Math.max(MIN_SIZE, Math.abs(y2 - y1));
        return (
          <a
            key={link.id}
            href={(link.url && safeExternalUrl(link.url)) || '#'}
            className="vq-link"
            aria-label={labelOf(link)}
            // The file's object where it is known ("12R"), as the file's other annotations are named.
            data-link-id={link.objectNumber !== null ? `${link.objectNumber}R` : link.id}
            data-link-kind={link.targetPage !== undefined ? 'page' : 'url'}
            style={{ left: Math.min(x1, x2), top: Math.min(y1, y2), width, height }}
            onClick={(event) => {
              event.preventDefault();
              open(link);
            }}
            onPointerEnter={() => show(link)}
            onPointerLeave={hideSoon}
          />
        );
      })}
      {toolbarLink &&
        (() => {
          const [x1, y1, x2, y2] = viewport.convertToViewportRectangle(toolbarLink.rect) as [
            number,
            number,
            number,
            number,
          ];
          const top = Math.min(y1, y2);
          const bottom = Math.max(y1, y2);
          // Above the link; below it when the page has no room above but has room below.
          const above = top - TOOLBAR_GAP - TOOLBAR_HEIGHT;
          const flip = above < 0 && bottom + TOOLBAR_GAP + TOOLBAR_HEIGHT <= viewport.height;
          return (
            <Paper
              className="vq-link-toolbar"
              data-testid="link-toolbar"
              shadow="sm"
              px={6}
              py={2}
              style={{ left: Math.min(x1, x2), top: flip ? bottom + TOOLBAR_GAP : Math.max(0, above) }}
              onPointerEnter={() => show(toolbarLink)}
              onPointerLeave={hideSoon}
            >
              <Group gap={4} wrap="nowrap">
                <Text size="xs">{labelOf(toolbarLink)}</Text>
                {deletable !== null && (
                  <Tooltip label={t('viewer.link.delete', 'Delete link')} withArrow>
                    <ActionIcon
                      size="sm"
                      variant="subtle"
                      color="red"
                      aria-label={t('viewer.link.delete', 'Delete link')}
                      onClick={() => {
                        setHovered(null);
                        onDeleteLink?.(pageIndex, deletable);
                      }}
                    >
                      <Trash2 size={14} />
                    </ActionIcon>
                  </Tooltip>
                )}
              </Group>
            </Paper>
          );
        })()}
    </div>
  );
}
