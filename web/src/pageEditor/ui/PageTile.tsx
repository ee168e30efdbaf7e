import { useDraggable } from '@dnd-kit/core';
import { ActionIcon, Tooltip } from '@mantine/core';
import { ArrowLeft, ArrowRight, Eye, FilePlus2, RotateCcw, RotateCw, Scissors, Trash2 } from 'lucide-react';
import { memo, useEffect, useMemo, useRef, useState, useSyncExternalStore } from 'react';
import { useTranslation } from 'react-i18next';

import { isQuarterTurn } from '../state/pages';
import type { EditorPage } from '../state/types';
import { useNearView } from './nearView';
import type { ThumbnailLoader } from './thumbnailLoader';
import { TILE_BAR, tileHeight, tileWidth } from './tileSize';

export interface TileCallbacks {
  onSelect: (pageId: string, fileId: string, range: boolean) => void;
  onAction: (action: TileAction, page: EditorPage, fileId: string) => void;
}

export type TileAction =
  'view' | 'left' | 'right' | 'rotateLeft' | 'rotateRight' | 'delete' | 'insertBlank' | 'split';

interface PageTileProps extends TileCallbacks {
  page: EditorPage;
  fileId: string;
  number: number;
  selected: boolean;
  zoom: number;
  loader: ThumbnailLoader;
  thumbnailKey: string | null;
  loadThumbnail: (() => Promise<string | null>) | null;
}

function useThumbnail(loader: ThumbnailLoader, key: string | null) {
  return useSyncExternalStore(
    (listener) => loader.subscribe(listener),
    () => (key ? loader.get(key) : undefined),
  );
}

/** The picture of a page: its unturned thumbnail, turned like the tile. */
function PagePicture({ page, src, zoom }: { page: EditorPage; src: string | undefined; zoom: number }) {
  const boxW = tileWidth(zoom) - 12;
  const boxH = tileHeight(zoom) - TILE_BAR - 8;
  const width = page.width > 0 ? page.width : 595;
  const height = page.height > 0 ? page.height : 842;
  const scale = Math.min(boxW / width, boxH / height);
  const shownW = width * scale;
  const shownH = height * scale;
  const quarter = isQuarterTurn(page.rotation);
  const rawW = quarter ? shownH : shownW;
  const rawH = quarter ? shownW : shownH;
  return (
    <div className="vq-pe-picture" style={{ width: boxW, height: boxH }}>
      <div
        className="vq-pe-paper"
        style={{ width: shownW, height: shownH }}
        data-blank={page.kind === 'blank' || undefined}
      >
        {src && (
          <img
            src={src}
            alt=""
            draggable={false}
            style={{
              width: rawW,
              height: rawH,
              transform: `translateX(-50%) translateY(-50%) rotate(${page.rotation}deg)`,
            }}
          />
        )}
      </div>
    </div>
  );
}

/** The tile's own buttons, with their tooltips. */
function TileActions({ onAction }: { onAction: (action: TileAction) => void }) {
  const { t } = useTranslation();
  const icon = (action: TileAction, label: string, Icon: typeof Eye) => (
    <Tooltip label={label} withinPortal openDelay={400}>
      <ActionIcon
        size="sm"
        variant="subtle"
        aria-label={label}
        data-action={action}
        onClick={() => onAction(action)}
      >
        <Icon size={14} />
      </ActionIcon>
    </Tooltip>
  );
  return (
    <div className="vq-pe-tile-actions">
      {icon('view', t('pageEditor.view', 'View in viewer'), Eye)}
      {icon('left', t('pageEditor.moveLeft', 'Move left'), ArrowLeft)}
      {icon('right', t('pageEditor.moveRight', 'Move right'), ArrowRight)}
      {icon('rotateLeft', t('pageEditor.rotateLeft', 'Rotate left'), RotateCcw)}
      {icon('rotateRight', t('pageEditor.rotateRight', 'Rotate right'), RotateCw)}
      {icon('delete', t('pageEditor.delete', 'Delete'), Trash2)}
      {icon('insertBlank', t('pageEditor.insertBlank', 'Insert blank page'), FilePlus2)}
      {icon('split', t('pageEditor.splitHere', 'Split here'), Scissors)}
    </div>
  );
}

function TileContent(props: PageTileProps & { near: boolean }) {
  const { t } = useTranslation();
  const { page, fileId, number, selected, zoom, loader, thumbnailKey, loadThumbnail, onSelect, onAction } =
    props;
  const src = useThumbnail(loader, thumbnailKey);
  const { attributes, listeners, setNodeRef, isDragging } = useDraggable({
    id: page.id,
    data: { kind: 'page', fileId },
  });
  // The buttons show only under the pointer or the focus, and eight buttons with
  // tooltips on each of the dozens of tiles near the view cost more than the tiles'
  // pictures: they are built when first wanted and then kept.
  const [actions, setActions] = useState(false);
  // Kept across the redraws that bring the tile its picture.
  const label = useMemo(() => t('pageEditor.selectPage', 'Select page {{number}}', { number }), [t, number]);
  const wantActions = () => setActions(true);

  useEffect(() => {
    if (!thumbnailKey || !loadThumbnail) return;
    loader.want(thumbnailKey, loadThumbnail);
    return () => loader.unwant(thumbnailKey);
  }, [loader, thumbnailKey, loadThumbnail]);

  return (
    <div
      className="vq-pe-tile-body"
      data-dragging={isDragging || undefined}
      onPointerEnter={wantActions}
      onFocus={wantActions}
    >
      <div ref={setNodeRef} className="vq-pe-drag" {...listeners} {...attributes} aria-roledescription="page">
        <PagePicture page={page} src={src} zoom={zoom} />
      </div>
      <div className="vq-pe-tile-bar">
        {/* A plain checkbox: the styled one cost about as much as the rest of the tile when
            two dozen tiles come into view at once, holding back their first pictures. */}
        <input
          type="checkbox"
          className="vq-pe-check"
          checked={selected}
          aria-label={label}
          onChange={() => undefined}
          onClick={(event) => onSelect(page.id, fileId, event.shiftKey)}
        />
        <span className="vq-pe-number">{number}</span>
      </div>
      {actions && <TileActions onAction={(action) => onAction(action, page, fileId)} />}
    </div>
  );
}

/** What the page and the checks read from a tile's frame, with its size. */
export function tileFrameProps(page: EditorPage, selected: boolean, zoom: number) {
  return {
    className: 'vq-pe-tile',
    'data-page-id': page.id,
    'data-page-kind': page.kind,
    'data-source-file': page.sourceFileId,
    'data-source-page': page.sourcePageNumber,
    'data-rotation': page.rotation,
    'data-selected': selected || undefined,
    style: { width: tileWidth(zoom), height: tileHeight(zoom) },
  };
}

/**
 * A tile's frame alone, with nothing watching it: what a lane shows beyond its first
 * screen while the editor opens (a plain element, so hundreds of them cost little).
 */
export function tileFrame(page: EditorPage, selected: boolean, zoom: number) {
  return <div key={page.id} {...tileFrameProps(page, selected, zoom)} />;
}

/** One page tile; far from the view it is only an empty frame of the same size. */
export const PageTile = memo(function PageTile(props: PageTileProps) {
  const frame = useRef<HTMLDivElement>(null);
  const { loader, thumbnailKey, loadThumbnail } = props;
  // The ask goes to the queue as soon as the tile comes near, not after its content
  // has mounted: the queue's wait and the first renders overlap the mounting.
  const near = useNearView(frame, (value, inView) => {
    if (value && thumbnailKey && loadThumbnail) loader.want(thumbnailKey, loadThumbnail, inView);
  });
  return (
    <div ref={frame} {...tileFrameProps(props.page, props.selected, props.zoom)}>
      {near && <TileContent {...props} near={near} />}
    </div>
  );
});
