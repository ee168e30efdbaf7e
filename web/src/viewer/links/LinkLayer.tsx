// The links of a page as click areas: in-document links scroll to their page, web and
// mail links open through the shell, anything else is refused.
import { ActionIcon, Group, Paper, Text, Tooltip } from '@mantine/core';
import { Trash2 } from 'lucide-react';
import { useEffect, useRef, useState, useSyncExternalStore } from 'react';
import type { PageViewport } from 'pdfjs-dist/types/src/display/display_utils';
import { useTranslation } from 'react-i18next';

import { openExternalTab, safeExternalUrl } from '../../boot/desktop';
import type { ViewerDocument } from '../document/ViewerDocument';
import { shortLinkLabel } from './linkLabel';

interface PageLink {
  /** PDF.js's id of the link annotation ("12R" for object 12). */
  id: string;
  rect: number[];
  url?: string;
  /** 0-based target page of an in-document link. */
  targetPage?: number;
}

const MIN_SIZE = 6;
const TOOLBAR_GAP = 8;
const TOOLBAR_HEIGHT = 28;
const HIDE_DELAY_MS = 120;

/** The object number behind a PDF.js annotation id, or null for a direct object. */
export function linkObjectNumber(id: string): number | null {
  const match = /^(\d+)R$/.exec(id);
  return match ? Number(match[1]) : null;
}

async function readLinks(document: ViewerDocument, pageIndex: number): Promise<PageLink[]> {
  // The first picture comes first: the reader waits for it, not for the links.
  await document.afterFirstDraw();
  const page = await document.page(pageIndex);
  const annotations = (await page.getAnnotations()) as Array<{
    id: string;
    subtype: string;
    rect: number[];
    url?: string;
    unsafeUrl?: string;
    dest?: unknown;
  }>;
  const links: PageLink[] = [];
  for (const annotation of annotations) {
    if (annotation.subtype !== 'Link') continue;
    const [x1 = 0, y1 = 0, x2 = 0, y2 = 0] = annotation.rect;
    if (x1 === x2 || y1 === y2) continue;
    const url = annotation.url ?? annotation.unsafeUrl;
    if (url) {
      links.push({ id: annotation.id, rect: annotation.rect, url });
      continue;
    }
    if (annotation.dest) {
      try {
        const destination =
          typeof annotation.dest === 'string'
            ? await (await document.pdfjs()).getDestination(annotation.dest)
            : annotation.dest;
        const ref = Array.isArray(destination) ? destination[0] : null;
        const targetPage =
          typeof ref === 'number'
            ? ref
            : ref
              ? await (await document.pdfjs()).getPageIndex(ref as { num: number; gen: number })
              : null;
        if (targetPage !== null) links.push({ id: annotation.id, rect: annotation.rect, targetPage });
      } catch {
        // A destination that does not resolve is left without a click area.
      }
    }
  }
  return links;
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
  const [links, setLinks] = useState<PageLink[]>([]);
  const [hovered, setHovered] = useState<PageLink | null>(null);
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
  const show = (link: PageLink) => {
    window.clearTimeout(hideTimer.current);
    setHovered(link);
  };
  const hideSoon = () => {
    window.clearTimeout(hideTimer.current);
    hideTimer.current = window.setTimeout(() => setHovered(null), HIDE_DELAY_MS);
  };

  const open = (link: PageLink) => {
    if (link.targetPage !== undefined) {
      onGoToPage(link.targetPage + 1);
      return;
    }
    const safe = link.url ? safeExternalUrl(link.url) : null;
    if (!safe) {
      console.warn('[LinkLayer] Blocked unsafe URL:', link.url);
      return;
    }
    void openExternalTab(safe);
  };

  const shown = links.filter((link) => !document.isHidden(link.id));
  const labelOf = (link: PageLink) =>
    link.targetPage !== undefined
      ? t('viewer.link.page', 'Page {{page}}', { page: link.targetPage + 1 })
      : shortLinkLabel(link.url ?? '');
  const toolbarLink = hovered && shown.includes(hovered) ? hovered : null;
  const deletable = toolbarLink && onDeleteLink ? linkObjectNumber(toolbarLink.id) : null;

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
            href={link.url && safeExternalUrl(link.url) ? link.url : '#'}
            className="vq-link"
            aria-label={labelOf(link)}
            data-link-id={link.id}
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
