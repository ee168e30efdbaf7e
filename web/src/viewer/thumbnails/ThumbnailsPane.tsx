// The pages as small pictures in a pane at the right. Every page has its place in the list;
// only the pages near the pane's view are drawn (the current page and its neighbours
// first), by a few at once, and pictures far from the view are let go (`ThumbnailPictures`).
import type { ImageDataLike } from '@embedpdf/models';
import { ScrollArea, Text } from '@mantine/core';
import { memo, useCallback, useEffect, useLayoutEffect, useRef, useState, useSyncExternalStore } from 'react';
import { useTranslation } from 'react-i18next';

import type { ViewerDocument } from '../document/ViewerDocument';
import { paintPixels } from '../pages/enginePicture';
import { ThumbnailPictures } from './thumbnailPictures';

type Pictures = ThumbnailPictures<ImageDataLike>;

const THUMBNAIL_WIDTH = 180;

/**
 * The page as a small picture: the engine's pixels, put into a canvas as the viewer's pages
 * are, with no image encoding (which started two encoder workers of their own) and no
 * decoding. Drawn at the pane's width: the engine's own thumbnail call draws at half size
 * or more (a letter page 306 px wide for a 180 px place), three times the pixels.
 */
async function drawThumbnail(document: ViewerDocument, pageIndex: number): Promise<ImageDataLike> {
  const page = await document.knownPage(pageIndex);
  const size = document.sizes[pageIndex]!;
  return document.engine
    .renderPageRaw(document.engineDocument, page, {
      // The engine never draws below one device pixel per CSS pixel: the density goes in the scale.
      scaleFactor: (THUMBNAIL_WIDTH / size.width) * (window.devicePixelRatio || 1),
      dpr: 1,
      withAnnotations: true,
    })
    .toPromise();
}

/** Watches the thumbnails' places: which are within a view's height of the pane's view. */
type Watch = (element: Element, pageIndex: number) => () => void;

function useNearPages(
  viewport: HTMLDivElement | null,
  pictures: Pictures | null,
  pageCount: number,
): Watch | null {
  const [watch, setWatch] = useState<Watch | null>(null);
  useEffect(() => {
    if (!viewport || !pictures) return;
    if (typeof IntersectionObserver === 'undefined') {
      pictures.setNear(Array.from({ length: pageCount }, (_, index) => index));
      return;
    }
    const indices = new Map<Element, number>();
    const near = new Set<number>();
    const observer = new IntersectionObserver(
      (entries) => {
        for (const entry of entries) {
          const index = indices.get(entry.target);
          if (index === undefined) continue;
          if (entry.isIntersecting) near.add(index);
          else near.delete(index);
        }
        pictures.setNear(near);
      },
      { root: viewport, rootMargin: '100% 0px' },
    );
    setWatch(() => (element: Element, pageIndex: number) => {
      indices.set(element, pageIndex);
      observer.observe(element);
      return () => {
        observer.unobserve(element);
        indices.delete(element);
        near.delete(pageIndex);
      };
    });
    return () => {
      observer.disconnect();
      setWatch(null);
    };
  }, [viewport, pictures, pageCount]);
  return watch;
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
  // The frames take each page's own size as its facts arrive.
  const sizes = useSyncExternalStore(document.subscribeFacts, () => document.sizes);
  const startPage = useRef(currentPage);
  const [pictures, setPictures] = useState<Pictures | null>(null);
  const [viewport, setViewport] = useState<HTMLDivElement | null>(null);
  const selected = useRef(onSelect);
  selected.current = onSelect;
  const select = useCallback((page: number) => selected.current(page), []);

  useEffect(() => {
    const made = new ThumbnailPictures(document.pageCount, startPage.current - 1, {
      draw: (pageIndex) => drawThumbnail(document, pageIndex),
    });
    setPictures(made);
    return () => made.close();
  }, [document]);

  const watch = useNearPages(viewport, pictures, document.pageCount);

  return (
    <aside className="vq-viewer-sidebar" aria-label={t('viewer.thumbnails', 'Page thumbnails')}>
      <ScrollArea h="100%" type="auto" viewportRef={setViewport}>
        <div className="vq-thumbnail-list">
          {pictures &&
            Array.from({ length: document.pageCount }, (_, pageIndex) => (
              <Thumbnail
                key={pageIndex}
                pageIndex={pageIndex}
                width={sizes[pageIndex]!.width}
                height={sizes[pageIndex]!.height}
                current={pageIndex + 1 === currentPage}
                pictures={pictures}
                watch={watch}
                onSelect={select}
              />
            ))}
        </div>
      </ScrollArea>
    </aside>
  );
}

// One page's place: it draws again only when its own picture, size or mark changes, not
// for every picture of a long list that arrives. Plain elements, not the component kit's:
// a long document's pane holds thousands of them.
const Thumbnail = memo(function Thumbnail({
  pageIndex,
  width,
  height,
  current,
  pictures,
  watch,
  onSelect,
}: {
  pageIndex: number;
  width: number;
  height: number;
  current: boolean;
  pictures: Pictures;
  watch: Watch | null;
  onSelect: (page: number) => void;
}) {
  const { t } = useTranslation();
  const picture = useSyncExternalStore(
    useCallback((listener: () => void) => pictures.subscribe(pageIndex, listener), [pictures, pageIndex]),
    () => pictures.picture(pageIndex),
  );
  const frame = useRef<HTMLDivElement>(null);
  const canvas = useRef<HTMLCanvasElement>(null);
  useLayoutEffect(() => {
    const target = canvas.current;
    if (!target || !picture || picture === 'failed') return;
    try {
      paintPixels(target, picture);
      target.dataset.drawn = '';
    } catch {
      // A canvas without a drawing context stays blank, as an undrawn page does.
    }
    // WebKit keeps a canvas's pixels until it is collected, long after it leaves.
    return () => {
      target.width = 0;
      delete target.dataset.drawn;
    };
  }, [picture]);
  useEffect(() => {
    const element = frame.current;
    if (!watch || !element) return;
    return watch(element, pageIndex);
  }, [watch, pageIndex]);
  const page = pageIndex + 1;
  return (
    <button
      type="button"
      className="vq-thumbnail mantine-focus-auto"
      data-current={current || undefined}
      aria-label={t('viewer.goToPage', 'Page {{page}}', { page })}
      onClick={() => onSelect(page)}
    >
      <div ref={frame} className="vq-thumbnail-frame" style={{ aspectRatio: `${width} / ${height}` }}>
        {picture === 'failed' ? (
          <Text size="xs" c="red">
            {t('viewer.thumbnailFailed', 'Failed')}
          </Text>
        ) : picture ? (
          <canvas ref={canvas} />
        ) : null}
      </div>
      <span className="vq-thumbnail-number">{page}</span>
    </button>
  );
});
