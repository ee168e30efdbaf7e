import { useDraggable } from '@dnd-kit/core';
import { ActionIcon, Text, TextInput, Tooltip } from '@mantine/core';
import { ChevronDown, ChevronRight, GripVertical, Pencil, X } from 'lucide-react';
import { memo, useState, type CSSProperties } from 'react';
import { useTranslation } from 'react-i18next';

import type { Track } from '../state/types';
import { PageTile, tileFrame, type TileCallbacks } from './PageTile';
import { tileWidth } from './tileSize';
import type { ThumbnailLoader } from './thumbnailLoader';
import type { EditorPage } from '../state/types';

export interface TrackLaneProps extends TileCallbacks {
  track: Track;
  changed: boolean;
  selected: ReadonlySet<string>;
  zoom: number;
  wrap: boolean;
  loader: ThumbnailLoader;
  /** Tiles at the lane's start shown as tiles; the rest are bare frames (see firstScreen). */
  liveTiles: number;
  thumbnailFor: (page: EditorPage) => { key: string; load: () => Promise<string | null> } | null;
  onRename: (fileId: string, name: string) => void;
  onClose: (fileId: string) => void;
}

function TrackHeader({
  track,
  changed,
  collapsed,
  onToggle,
  onRename,
  onClose,
}: {
  track: Track;
  changed: boolean;
  collapsed: boolean;
  onToggle: () => void;
  onRename: (fileId: string, name: string) => void;
  onClose: (fileId: string) => void;
}) {
  const { t } = useTranslation();
  const [editing, setEditing] = useState(false);
  const [draft, setDraft] = useState(track.name);
  const handle = useDraggable({ id: `track:${track.fileId}`, data: { kind: 'track', fileId: track.fileId } });
  const commit = () => {
    setEditing(false);
    const name = draft.trim();
    if (name && name !== track.name) onRename(track.fileId, name);
  };
  return (
    <div className="vq-pe-track-header">
      <span
        ref={handle.setNodeRef}
        className="vq-pe-track-handle"
        aria-label={t('pageEditor.moveFile', 'Move file')}
        {...handle.listeners}
        {...handle.attributes}
      >
        <GripVertical size={16} />
      </span>
      <ActionIcon
        size="sm"
        variant="subtle"
        aria-label={collapsed ? t('pageEditor.expand', 'Expand') : t('pageEditor.collapse', 'Collapse')}
        onClick={onToggle}
      >
        {collapsed ? <ChevronRight size={16} /> : <ChevronDown size={16} />}
      </ActionIcon>
      {editing ? (
        <TextInput
          size="xs"
          autoFocus
          value={draft}
          aria-label={t('pageEditor.rename', 'Rename')}
          onChange={(event) => setDraft(event.currentTarget.value)}
          onBlur={commit}
          onKeyDown={(event) => {
            if (event.key === 'Enter') commit();
            if (event.key === 'Escape') setEditing(false);
          }}
        />
      ) : (
        <Text size="sm" fw={600} className="vq-pe-track-name" data-changed={changed || undefined}>
          {track.name}
          {changed ? ' •' : ''}
        </Text>
      )}
      <Text size="xs" c="dimmed">
        {t('pageEditor.pageCount', '{{count}} pages', {
          count: track.pages.length,
          defaultValue_one: '{{count}} page',
        })}
      </Text>
      <Tooltip label={t('pageEditor.rename', 'Rename')} withinPortal>
        <ActionIcon
          size="sm"
          variant="subtle"
          aria-label={t('pageEditor.rename', 'Rename')}
          onClick={() => {
            setDraft(track.name);
            setEditing(true);
          }}
        >
          <Pencil size={14} />
        </ActionIcon>
      </Tooltip>
      {!track.isNew && (
        <Tooltip label={t('pageEditor.close', 'Close')} withinPortal>
          <ActionIcon
            size="sm"
            variant="subtle"
            aria-label={t('pageEditor.close', 'Close')}
            onClick={() => onClose(track.fileId)}
          >
            <X size={14} />
          </ActionIcon>
        </Tooltip>
      )}
    </div>
  );
}

/** One file's pages in a row (or wrapped), with its header. */
export const TrackLane = memo(function TrackLane(props: TrackLaneProps) {
  const { t } = useTranslation();
  const {
    track,
    changed,
    selected,
    zoom,
    wrap,
    loader,
    liveTiles,
    thumbnailFor,
    onRename,
    onClose,
    onSelect,
    onAction,
  } = props;
  const [collapsed, setCollapsed] = useState(false);
  return (
    <section
      className="vq-pe-track"
      data-lane-id={track.fileId}
      data-new={track.isNew || undefined}
      aria-label={track.name}
    >
      <TrackHeader
        track={track}
        changed={changed}
        collapsed={collapsed}
        onToggle={() => setCollapsed((value) => !value)}
        onRename={onRename}
        onClose={onClose}
      />
      {!collapsed && (
        <div
          className="vq-pe-lane"
          data-wrap={wrap || undefined}
          data-lane-tiles={track.fileId}
          style={{ '--vq-pe-tile-width': `${tileWidth(zoom)}px` } as CSSProperties}
        >
          {track.pages.length === 0 ? (
            <Text size="sm" c="dimmed" className="vq-pe-empty-lane">
              {t('pageEditor.emptyTrack', 'No pages left. Drag pages here, or save to close this file.')}
            </Text>
          ) : (
            track.pages.map((page, index) => {
              if (index >= liveTiles) return tileFrame(page, selected.has(page.id), zoom);
              const thumb = thumbnailFor(page);
              return (
                <PageTile
                  key={page.id}
                  page={page}
                  fileId={track.fileId}
                  number={index + 1}
                  selected={selected.has(page.id)}
                  zoom={zoom}
                  loader={loader}
                  thumbnailKey={thumb?.key ?? null}
                  loadThumbnail={thumb?.load ?? null}
                  onSelect={onSelect}
                  onAction={onAction}
                />
              );
            })
          )}
        </div>
      )}
    </section>
  );
});
