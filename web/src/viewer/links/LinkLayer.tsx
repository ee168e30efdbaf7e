// The links of a page as click areas: in-document links scroll to their page, web and
// mail links open through the shell, anything else is refused.
import { Paper, Text } from '@mantine/core';
import { useEffect, useState } from 'react';
import type { PageViewport } from 'pdfjs-dist/types/src/display/display_utils';
import { useTranslation } from 'react-i18next';

import { openExternalTab, safeExternalUrl } from '../../boot/desktop';
import type { ViewerDocument } from '../document/ViewerDocument';
import { shortLinkLabel } from './linkLabel';

interface PageLink {
  rect: number[];
  url?: string;
  /** 0-based target page of an in-document link. */
  targetPage?: number;
}

const MIN_SIZE = 6;

async function readLinks(document: ViewerDocument, pageIndex: number): Promise<PageLink[]> {
  const page = await document.page(pageIndex);
  const annotations = (await page.getAnnotations()) as Array<{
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
      links.push({ rect: annotation.rect, url });
      continue;
    }
    if (annotation.dest) {
      try {
        const destination =
          typeof annotation.dest === 'string'
            ? await document.proxy.getDestination(annotation.dest)
            : annotation.dest;
        const ref = Array.isArray(destination) ? destination[0] : null;
        const targetPage =
          typeof ref === 'number'
            ? ref
            : ref
              ? await document.proxy.getPageIndex(ref as { num: number; gen: number })
              : null;
        if (targetPage !== null) links.push({ rect: annotation.rect, targetPage });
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
}: {
  document: ViewerDocument;
  pageIndex: number;
  viewport: PageViewport;
  onGoToPage: (page: number) => void;
}) {
  const { t } = useTranslation();
  const [links, setLinks] = useState<PageLink[]>([]);
  const [hovered, setHovered] = useState<PageLink | null>(null);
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

  return (
    <div className="vq-link-layer">
      {links.map((link, index) => {
        const [x1, y1, x2, y2] = viewport.convertToViewportRectangle(link.rect) as [
          number,
          number,
          number,
          number,
        ];
        const width = Math.max(MIN_SIZE, Math.abs(x2 - x1));
        const height = Math.max(MIN_SIZE, Math.abs(y2 - y1));
        const label =
          link.targetPage !== undefined
            ? t('viewer.link.page', 'Page {{page}}', { page: link.targetPage + 1 })
            : shortLinkLabel(link.url ?? '');
        return (
          <a
            key={index}
            href={link.url && safeExternalUrl(link.url) ? link.url : '#'}
            className="vq-link"
            aria-label={label}
            data-link-kind={link.targetPage !== undefined ? 'page' : 'url'}
            style={{ left: Math.min(x1, x2), top: Math.min(y1, y2), width, height }}
            onClick={(event) => {
              event.preventDefault();
              open(link);
            }}
            onPointerEnter={() => setHovered(link)}
            onPointerLeave={() => setHovered((current) => (current === link ? null : current))}
          />
        );
      })}
      {hovered &&
        (() => {
          const [x1, y1] = viewport.convertToViewportRectangle(hovered.rect) as [
            number,
            number,
            number,
            number,
          ];
          const label =
            hovered.targetPage !== undefined
              ? t('viewer.link.page', 'Page {{page}}', { page: hovered.targetPage + 1 })
              : shortLinkLabel(hovered.url ?? '');
          return (
            <Paper
              className="vq-link-toolbar"
              shadow="sm"
              px={6}
              py={2}
              style={{ left: x1, top: Math.max(0, y1 - 30) }}
            >
              <Text size="xs">{label}</Text>
            </Paper>
          );
        })()}
    </div>
  );
}
