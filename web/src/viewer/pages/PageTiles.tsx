// The part of a zoomed-in page in view, drawn at full resolution in tiles over the page's
// coarser whole picture; tiles follow the scroll, and each is drawn once while it stays near.
import { useEffect, useLayoutEffect, useRef, useState } from 'react';

import type { ViewerDocument } from '../document/ViewerDocument';
import { paintTask } from './enginePicture';
import { tileSourceRect, tilesInView, type Tile } from './tilePlan';

interface TilesProps {
  document: ViewerDocument;
  pageIndex: number;
  scale: number;
  rotation: number;
  /** The page box in CSS pixels. */
  width: number;
  height: number;
  /** Device pixels per CSS pixel of the tiles. */
  ratio: number;
}

function sameKeys(a: readonly Tile[], b: readonly Tile[]): boolean {
  return a.length === b.length && a.every((tile, index) => tile.key === b[index]!.key);
}

function TileCanvas({
  document,
  pageIndex,
  scale,
  rotation,
  ratio,
  tile,
}: Omit<TilesProps, 'width' | 'height'> & { tile: Tile }) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const { x, y, width, height } = tile;
  useLayoutEffect(() => {
    let cancelled = false;
    let drawing: { cancel(): void } | null = null;
    const turn = new AbortController();
    void document.renderTurn(turn.signal).then(
      async (endTurn) => {
        try {
          if (cancelled || !canvas.current) return;
          const page = document.enginePage(pageIndex);
          const rect = tileSourceRect({ x, y, width, height }, 1 / (scale * ratio), page.size, rotation);
          const task = paintTask(
            canvas.current,
            document.engine.renderPageRectRaw(document.engineDocument, page, rect, {
              scaleFactor: scale * ratio,
              dpr: 1,
              rotation: (((rotation % 4) + 4) % 4) as 0 | 1 | 2 | 3,
              withAnnotations: true,
            }),
          );
          drawing = task;
          await task.promise;
          if (!cancelled && canvas.current) canvas.current.dataset.drawn = 'true';
        } catch {
          // A tile that cannot be drawn leaves the coarser picture showing through.
        } finally {
          endTurn();
        }
      },
      () => undefined,
    );
    return () => {
      cancelled = true;
      turn.abort();
      drawing?.cancel();
    };
  }, [document, pageIndex, scale, rotation, ratio, x, y, width, height]);
  useEffect(() => {
    const own = canvas.current;
    return () => {
      if (own) own.width = 0;
    };
  }, []);
  return (
    <canvas
      ref={canvas}
      style={{ left: x / ratio, top: y / ratio, width: width / ratio, height: height / ratio }}
    />
  );
}

export function PageTiles(props: TilesProps) {
  const { width, height, ratio } = props;
  const host = useRef<HTMLDivElement>(null);
  const [tiles, setTiles] = useState<Tile[]>([]);
  useLayoutEffect(() => {
    const element = host.current;
    const scroller = element?.closest<HTMLElement>('.vq-viewer-scroller');
    if (!element || !scroller) return;
    let frame = 0;
    const measure = () => {
      frame = 0;
      const page = element.getBoundingClientRect();
      const view = scroller.getBoundingClientRect();
      const visible = {
        x: (view.left - page.left) * ratio,
        y: (view.top - page.top) * ratio,
        width: view.width * ratio,
        height: view.height * ratio,
      };
      const next = tilesInView(Math.round(width * ratio), Math.round(height * ratio), visible);
      setTiles((current) => (sameKeys(current, next) ? current : next));
    };
    const schedule = () => {
      frame ||= requestAnimationFrame(measure);
    };
    measure();
    scroller.addEventListener('scroll', schedule, { passive: true });
    window.addEventListener('resize', schedule);
    return () => {
      cancelAnimationFrame(frame);
      scroller.removeEventListener('scroll', schedule);
      window.removeEventListener('resize', schedule);
    };
  }, [width, height, ratio]);
  return (
    <div ref={host} className="vq-page-tiles" aria-hidden="true">
      {tiles.map((tile) => (
        <TileCanvas key={tile.key} {...props} tile={tile} />
      ))}
    </div>
  );
}
