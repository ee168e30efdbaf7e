// The pages as small pictures in a pane at the right; drawn nearest the current page
// first by a few workers, each picture an object URL revoked when the pane goes.
import { ScrollArea, Text, UnstyledButton } from '@mantine/core';
import { useEffect, useRef, useState, useSyncExternalStore } from 'react';
import { useTranslation } from 'react-i18next';

import type { ViewerDocument } from '../document/ViewerDocument';
import { runPool, THUMBNAIL_WORKERS, thumbnailOrder } from './thumbnailQueue';

const THUMBNAIL_WIDTH = 180;

type Picture = string | 'failed';

/**
 * The page as a small picture, drawn and encoded by the engine's workers. Drawn as a page
 * at the pane's width: the engine's own thumbnail call draws at half size or more (a
 * letter page 306 px wide for a 180 px place), and WebKit keeps every picture shown
 * decoded, so a walk down the pane of a 500-page file held three times the pixels.
 */
async function drawThumbnail(document: ViewerDocument, pageIndex: number): Promise<string> {
  const page = await document.knownPage(pageIndex);
  const size = document.sizes[pageIndex]!;
  const blob = await document.engine
    .renderPage(document.engineDocument, page, {
      scaleFactor: THUMBNAIL_WIDTH / size.width,
      dpr: window.devicePixelRatio || 1,
      withAnnotations: true,
      imageType: 'image/png',
    })
    .toPromise();
  return URL.createObjectURL(blob);
}

export function ThumbnailsPane({
  document,
  currentPage,
  onSelect,
}: {
  document: ViewerDocument;
  currentPage: number;
  onSelect: (page: number) => void;
}) {
  const { t } = useTranslation();
  const [pictures, setPictures] = useState<Record<number, Picture>>({});
  // The frames take each page's own size as its facts arrive.
  const sizes = useSyncExternalStore(document.subscribeFacts, () => document.sizes);
  const startPage = useRef(currentPage);

  useEffect(() => {
    const controller = new AbortController();
    const urls: string[] = [];
    setPictures({});
    void runPool(
      thumbnailOrder(document.pageCount, startPage.current - 1),
      THUMBNAIL_WORKERS,
      async (pageIndex) => {
        let picture: Picture;
        try {
          picture = await drawThumbnail(document, pageIndex);
        } catch {
          picture = 'failed';
        }
        if (controller.signal.aborted) {
          if (picture !== 'failed') URL.revokeObjectURL(picture);
          return;
        }
        if (picture !== 'failed') urls.push(picture);
        setPictures((current) => ({ ...current, [pageIndex]: picture }));
      },
      controller.signal,
    );
    return () => {
      controller.abort();
      urls.forEach((url) => URL.revokeObjectURL(url));
    };
  }, [document]);

  return (
    <aside className="vq-viewer-sidebar" aria-label={t('viewer.thumbnails', 'Page thumbnails')}>
      <ScrollArea h="100%" type="auto">
        <div className="vq-thumbnail-list">
          {Array.from({ length: document.pageCount }, (_, pageIndex) => {
            const size = sizes[pageIndex]!;
            const picture = pictures[pageIndex];
            const page = pageIndex + 1;
            return (
              <UnstyledButton
                key={pageIndex}
                className="vq-thumbnail"
                data-current={page === currentPage || undefined}
                aria-label={t('viewer.goToPage', 'Page {{page}}', { page })}
                onClick={() => onSelect(page)}
              >
                <div className="vq-thumbnail-frame" style={{ aspectRatio: `${size.width} / ${size.height}` }}>
                  {picture === 'failed' ? (
                    <Text size="xs" c="red">
                      {t('viewer.thumbnailFailed', 'Failed')}
                    </Text>
                  ) : picture ? (
                    <img src={picture} alt="" draggable={false} />
                  ) : null}
                </div>
                <Text size="xs" ta="center">
                  {page}
                </Text>
              </UnstyledButton>
            );
          })}
        </div>
      </ScrollArea>
    </aside>
  );
}
