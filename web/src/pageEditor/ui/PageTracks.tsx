import './pageEditor.css';

import {
  DndContext,
  DragOverlay,
  KeyboardSensor,
  useSensor,
  useSensors,
  type DragEndEvent,
  type DragStartEvent,
} from '@dnd-kit/core';
import { ActionIcon, Button, Loader, Stack, Text, Title } from '@mantine/core';
import { Lock, X } from 'lucide-react';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { useFileActions, useFileSelectors } from '../../files/model/hooks';
import { generateImageThumbnail } from '../../files/thumbnails/imageThumbnail';
import { requestThumbnail } from '../../files/thumbnails/thumbnailRequestQueue';
import { useNavigationActions } from '../../services/navigation/NavigationProvider';
import { useFrameFiles } from '../../services/seams/frameFiles';
import { evaluatePageSelection } from '../../tools/pageSelection/evaluatePageSelection';
import { releasePoint, ReleasePointSensor } from '../../ui/dragging/releasePointSensor';
import { changedTrackIds, pagesInDisplayOrder } from '../state/pages';
import { sourceKindOf } from '../state/sources';
import type { EditorPage } from '../state/types';
import { CloseTracksModal, type CloseRequest } from './CloseTracksModal';
import { firstScreenTiles, useFirstScreen } from './firstScreen';
import { beforePageIdAt, beforeTrackIdAt, type Point } from './dropTarget';
import { NearViewContext, NearViewWatcher } from './nearView';
import { PageEditorToolbar } from './PageEditorToolbar';
import type { TileAction } from './PageTile';
import { LANE_GAP_PX, tileHeight, tileWidth } from './tileSize';
import { ThumbnailLoader, thumbnailKey } from './thumbnailLoader';
import { TrackLane } from './TrackLane';
import { usePageEditor } from './usePageEditor';
import { nextZoom, usePageKeyboard } from './usePageKeyboard';

const IMAGE_TILE_SIDE = 1024;

/** Where the drag ended: the pointer for a mouse drag, the dragged item's centre for the keyboard. */
function dropPoint(event: DragEndEvent): Point | null {
  // Where the pointer was let go: the library's own movement is the last move it drew.
  const released = releasePoint(event);
  if (released) return released;
  const start = event.activatorEvent as Partial<PointerEvent>;
  if (typeof start.clientX === 'number' && typeof start.clientY === 'number') {
    return { x: start.clientX + event.delta.x, y: start.clientY + event.delta.y };
  }
  const rect = event.active.rect.current.translated;
  return rect ? { x: rect.left + rect.width / 2, y: rect.top + rect.height / 2 } : null;
}

function laneAt(point: Point): { laneId: string; overPageId?: string } | null {
  for (const element of document.elementsFromPoint(point.x, point.y)) {
    if (element.closest('[data-drag-overlay]')) continue;
    const tile = element.closest<HTMLElement>('[data-page-id]');
    const lane = element.closest<HTMLElement>('[data-lane-id]');
    if (lane) return { laneId: lane.dataset.laneId!, overPageId: tile?.dataset.pageId };
  }
  return null;
}

function tileBoxes(laneId: string) {
  const lane = document.querySelector(`[data-lane-id="${CSS.escape(laneId)}"]`);
  return [...(lane?.querySelectorAll<HTMLElement>('[data-page-id]') ?? [])].map((tile) => {
    const rect = tile.getBoundingClientRect();
    return {
      pageId: tile.dataset.pageId!,
      left: rect.left,
      top: rect.top,
      width: rect.width,
      height: rect.height,
    };
  });
}

function laneBoxes() {
  return [...document.querySelectorAll<HTMLElement>('[data-lane-id]')].map((lane) => {
    const rect = lane.getBoundingClientRect();
    return { fileId: lane.dataset.laneId!, top: rect.top, height: rect.height };
  });
}

/** The page editor: every open PDF and image as a track of page tiles. */
export function PageTracks() {
  const { t } = useTranslation();
  const editor = usePageEditor();
  const { state, dispatch, stubs } = editor;
  const { present } = state;
  const selectors = useFileSelectors();
  const fileActions = useFileActions();
  const nav = useNavigationActions();
  const frameFiles = useFrameFiles();
  const [selected, setSelected] = useState<ReadonlySet<string>>(new Set());
  const anchor = useRef<string | null>(null);
  const [zoom, setZoom] = useState(1);
  // Wrapping starts on for a lone file; the open files are tracks from the first drawing,
  // so the choice is made here rather than in an effect that would draw every tile again.
  const [wrap, setWrap] = useState<boolean | null>(() =>
    present.order.length > 0 ? present.order.length === 1 : null,
  );
  const [saving, setSaving] = useState(false);
  const [closing, setClosing] = useState<CloseRequest | null>(null);
  const [dragging, setDragging] = useState<{ kind: 'page' | 'track'; count: number } | null>(null);

  const loader = useMemo(() => new ThumbnailLoader(), []);
  useEffect(() => () => loader.close(), [loader]);
  const firstScreen = useFirstScreen();
  const { limited, settled } = firstScreen;
  useEffect(() => {
    if (!limited) return;
    return loader.subscribe(() => {
      if (loader.idle()) settled();
    });
  }, [limited, loader, settled]);
  const watcher = useMemo(() => new NearViewWatcher(), []);
  useEffect(() => () => watcher.disconnect(), [watcher]);
  const trackCount = present.order.length;
  useEffect(() => {
    if (wrap === null && trackCount > 0) setWrap(trackCount === 1);
  }, [wrap, trackCount]);
  // Drawn with the choice the effect is about to make: tiles first laid out in one row
  // and then wrapped would be watched, measured and asked for twice.
  const wrapped = wrap ?? trackCount === 1;
  // Measured on the window (the editor's area is smaller): more tiles than a first
  // screen can show, never fewer.
  const liveTiles = limited
    ? firstScreenTiles({
        viewWidth: window.innerWidth,
        viewHeight: window.innerHeight,
        tileWidth: tileWidth(zoom),
        tileHeight: tileHeight(zoom),
        gap: LANE_GAP_PX,
        wrap: wrapped,
      })
    : Infinity;

  // Read at click time, so the tiles' select handler stays the same across edits and
  // the 300 memoised tiles are not all drawn again for each one.
  const presentRef = useRef(present);
  presentRef.current = present;

  const allPages = useMemo(() => pagesInDisplayOrder(present), [present]);
  const liveSelection = useMemo(() => {
    const ids = new Set(allPages.map((page) => page.id));
    return [...selected].filter((id) => ids.has(id));
  }, [allPages, selected]);
  const changed = useMemo(() => new Set(changedTrackIds(present, state.baseline)), [present, state.baseline]);

  const thumbnails = useRef(new Map<string, { key: string; load: () => Promise<string | null> }>());
  const thumbnailFor = useCallback(
    (page: EditorPage) => {
      if (page.kind !== 'source' || !page.sourceFileId) return null;
      const stub = selectors.getTarnwellFileStub(page.sourceFileId);
      const isImage = stub ? sourceKindOf(stub) === 'image' : false;
      const key = isImage
        ? `${page.sourceFileId}@${page.sourceContentKey}#image`
        : thumbnailKey(page.sourceFileId, page.sourceContentKey ?? '', page.sourcePageNumber ?? 1);
      let entry = thumbnails.current.get(key);
      if (!entry) {
        const fileId = page.sourceFileId;
        const pageNumber = page.sourcePageNumber ?? 1;
        entry = {
          key,
          load: async () => {
            const file = selectors.getFile(fileId);
            if (!file) return null;
            if (isImage) return generateImageThumbnail(file, IMAGE_TILE_SIDE);
            return requestThumbnail(key, file, pageNumber);
          },
        };
        thumbnails.current.set(key, entry);
      }
      return entry;
    },
    [selectors],
  );

  const selection = liveSelection;
  const run = useCallback(
    (make: (ids: string[]) => Parameters<typeof dispatch>[0] | null) => {
      if (selection.length === 0) return;
      const action = make(selection);
      if (action) dispatch(action);
    },
    [selection, dispatch],
  );

  const onSelect = useCallback((pageId: string, fileId: string, range: boolean) => {
    setSelected((current) => {
      const next = new Set(current);
      const pages = presentRef.current.tracks[fileId]?.pages ?? [];
      const from = anchor.current ? pages.findIndex((page) => page.id === anchor.current) : -1;
      const to = pages.findIndex((page) => page.id === pageId);
      if (range && from >= 0 && to >= 0) {
        const [low, high] = from <= to ? [from, to] : [to, from];
        for (const page of pages.slice(low, high + 1)) next.add(page.id);
      } else if (next.has(pageId)) next.delete(pageId);
      else next.add(pageId);
      return next;
    });
    if (!range) anchor.current = pageId;
  }, []);

  const onAction = useCallback(
    (action: TileAction, page: EditorPage, fileId: string) => {
      const ids = [page.id];
      switch (action) {
        case 'view': {
          const index = frameFiles.files.findIndex((file) => file.id === (page.sourceFileId ?? fileId));
          if (index >= 0) frameFiles.setActiveFileIndex(index);
          nav.setWorkbench('viewer');
          return;
        }
        case 'left':
        case 'right':
          return dispatch({ type: 'shiftPage', pageId: page.id, by: action === 'left' ? -1 : 1 });
        case 'rotateLeft':
        case 'rotateRight':
          return dispatch({ type: 'rotate', pageIds: ids, delta: action === 'rotateLeft' ? -90 : 90 });
        case 'delete':
          return dispatch({ type: 'delete', pageIds: ids });
        case 'insertBlank':
          return dispatch({ type: 'insertBlank', fileId, beforePageId: page.id });
        case 'split':
          return dispatch({ type: 'split', fileId, startPageId: page.id });
      }
    },
    [dispatch, frameFiles, nav],
  );

  const save = useCallback(async () => {
    setSaving(true);
    try {
      await editor.save();
    } finally {
      setSaving(false);
    }
  }, [editor]);

  const zoomBy = useCallback((step: number | 'reset') => setZoom((value) => nextZoom(value, step)), []);
  const bindWheel = usePageKeyboard({
    undo: () => dispatch({ type: 'undo' }),
    redo: () => dispatch({ type: 'redo' }),
    deleteSelected: () => run((ids) => ({ type: 'delete', pageIds: ids })),
    zoom: zoomBy,
  });
  const attachScrollArea = useCallback(
    (element: HTMLDivElement | null) => {
      watcher.attach(element);
      bindWheel(element);
    },
    [watcher, bindWheel],
  );

  const sensors = useSensors(
    useSensor(ReleasePointSensor, { activationConstraint: { distance: 6 } }),
    useSensor(KeyboardSensor),
  );
  const onDragStart = (event: DragStartEvent) => {
    const data = event.active.data.current as { kind: 'page' | 'track' } | undefined;
    const id = String(event.active.id);
    const count = data?.kind === 'page' && selected.has(id) ? liveSelection.length : 1;
    setDragging({ kind: data?.kind ?? 'page', count });
  };
  const onDragEnd = (event: DragEndEvent) => {
    setDragging(null);
    const point = dropPoint(event);
    const data = event.active.data.current as { kind: 'page' | 'track'; fileId: string } | undefined;
    if (!point || !data) return;
    if (data.kind === 'track') {
      const before = beforeTrackIdAt(point, laneBoxes());
      if (before !== undefined && before !== data.fileId) {
        dispatch({ type: 'reorderTrack', sourceId: data.fileId, beforeId: before });
        const order = present.order.filter((id) => id !== data.fileId);
        const at = before === null ? order.length : order.indexOf(before);
        order.splice(at, 0, data.fileId);
        const existing = order.filter(
          (id) => !present.tracks[id]?.isNew && selectors.getTarnwellFileStub(id),
        );
        const others = selectors.getAllFileIds().filter((id) => !existing.includes(id));
        fileActions.reorderFiles([...existing, ...others]);
      }
      return;
    }
    const target = laneAt(point);
    if (!target) return;
    const pageId = String(event.active.id);
    const pageIds = selected.has(pageId) ? liveSelection : [pageId];
    const beforePageId = beforePageIdAt(point, tileBoxes(target.laneId), target.overPageId);
    dispatch({ type: 'move', pageIds, targetFileId: target.laneId, beforePageId });
  };

  const { hasChangesIn } = editor;
  const requestClose = useCallback(
    (fileIds: string[], all: boolean) => setClosing({ fileIds, all, unsaved: hasChangesIn(fileIds) }),
    [hasChangesIn],
  );
  // Stable, so that the lanes (each mapping hundreds of tiles) skip the editor's own redraws.
  const onRename = useCallback(
    (fileId: string, name: string) => dispatch({ type: 'renameTrack', fileId, name }),
    [dispatch],
  );
  const onCloseTrack = useCallback((fileId: string) => requestClose([fileId], false), [requestClose]);

  const others = stubs.filter((stub) => {
    const kind = sourceKindOf(stub);
    return kind === 'pending' || kind === 'encrypted' || kind === 'unsupported';
  });

  if (trackCount === 0 && others.length === 0) {
    return (
      <Stack className="vq-pe-empty" align="center" justify="center">
        <Title order={3}>{t('pageEditor.noFiles', 'No PDF files loaded')}</Title>
        <Text c="dimmed">
          {t('pageEditor.noFilesBody', 'Add PDFs to expand them into editable page tracks')}
        </Text>
      </Stack>
    );
  }

  const allSelected = allPages.length > 0 && liveSelection.length === allPages.length;
  return (
    <div
      ref={firstScreen.attach}
      className="vq-page-editor"
      data-testid="page-editor"
      data-dirty={editor.dirty || undefined}
    >
      <PageEditorToolbar
        hasSelection={liveSelection.length > 0}
        allSelected={allSelected}
        canUndo={state.past.length > 0}
        canRedo={state.future.length > 0}
        dirty={editor.dirty}
        saving={saving}
        wrap={wrapped}
        pageCount={allPages.length}
        onSelectAll={() => setSelected(allSelected ? new Set() : new Set(allPages.map((page) => page.id)))}
        onSelectNumbers={(expression) => {
          const numbers = evaluatePageSelection(expression, allPages.length);
          setSelected(new Set(numbers.map((number) => allPages[number - 1]!.id)));
        }}
        onRotate={(delta) => run((ids) => ({ type: 'rotate', pageIds: ids, delta }))}
        onDelete={() => run((ids) => ({ type: 'delete', pageIds: ids }))}
        onInsertBlank={() => run((ids) => ({ type: 'insertBlankAfter', pageIds: ids }))}
        onSplit={() => run((ids) => ({ type: 'splitAfterSelected', pageIds: ids }))}
        onDuplicate={() => run((ids) => ({ type: 'duplicate', pageIds: ids }))}
        onDownload={(mode) => void editor.download(mode, new Set(liveSelection))}
        onUndo={() => dispatch({ type: 'undo' })}
        onRedo={() => dispatch({ type: 'redo' })}
        onWrap={() => setWrap((value) => !(value ?? trackCount === 1))}
        onZoom={zoomBy}
        onSave={() => void save()}
      />
      <div className="vq-pe-scroll" ref={attachScrollArea}>
        <NearViewContext.Provider value={watcher}>
          <DndContext
            sensors={sensors}
            onDragStart={onDragStart}
            onDragEnd={onDragEnd}
            onDragCancel={() => setDragging(null)}
          >
            {present.order.map((id) => (
              <TrackLane
                key={id}
                track={present.tracks[id]!}
                changed={changed.has(id)}
                selected={selected}
                zoom={zoom}
                wrap={wrapped}
                loader={loader}
                liveTiles={liveTiles}
                thumbnailFor={thumbnailFor}
                onSelect={onSelect}
                onAction={onAction}
                onRename={onRename}
                onClose={onCloseTrack}
              />
            ))}
            <DragOverlay dropAnimation={null}>
              {dragging && (
                <div className="vq-pe-drag-preview" data-drag-overlay>
                  {dragging.kind === 'track'
                    ? t('pageEditor.movingFile', 'Moving file')
                    : t('pageEditor.movingPages', '{{count}} pages', { count: dragging.count })}
                </div>
              )}
            </DragOverlay>
          </DndContext>
        </NearViewContext.Provider>
        {others.map((stub) => {
          const kind = sourceKindOf(stub);
          return (
            <div key={stub.id} className="vq-pe-other" data-kind={kind}>
              {kind === 'pending' ? <Loader size="xs" /> : kind === 'encrypted' ? <Lock size={16} /> : null}
              <Text size="sm">{stub.name}</Text>
              {kind === 'encrypted' && (
                <Button
                  size="compact-xs"
                  variant="light"
                  onClick={() => fileActions.openEncryptedUnlockPrompt(stub.id)}
                >
                  {t('pageEditor.unlock', 'Unlock PDF to continue')}
                </Button>
              )}
              {/* A PDF that never opens stays without pages, and so loading, for good:
                  it can be closed like any other file. */}
              <ActionIcon
                size="sm"
                variant="subtle"
                aria-label={t('pageEditor.close', 'Close')}
                onClick={() => requestClose([stub.id], false)}
              >
                <X size={14} />
              </ActionIcon>
            </div>
          );
        })}
        {trackCount > 1 && (
          <Button
            variant="subtle"
            color="red"
            size="xs"
            onClick={() => requestClose([...present.order], true)}
          >
            {t('pageEditor.closeAll', 'Close All Files')}
          </Button>
        )}
      </div>
      <CloseTracksModal
        request={closing}
        fileNames={(closing?.all ? present.order : (closing?.fileIds ?? [])).flatMap((id) => {
          // A locked, unsupported or loading file has no track; its name is its file's.
          const name = present.tracks[id]?.name ?? selectors.getTarnwellFileStub(id)?.name;
          return name ? [name] : [];
        })}
        onCancel={() => setClosing(null)}
        onClose={() => {
          const request = closing!;
          setClosing(null);
          if (request.all) fileActions.clearAllFiles();
          else editor.discardAndClose(request.fileIds);
        }}
        onDiscard={() => {
          const request = closing!;
          setClosing(null);
          if (request.all) {
            dispatch({ type: 'reset' });
            fileActions.clearAllFiles();
          } else editor.discardAndClose(request.fileIds);
        }}
        onSaveAndClose={async () => {
          const request = closing!;
          const done = await editor.saveAndClose(request.all ? [...present.order] : request.fileIds);
          // Saving placed the split-off files in the workbench too; closing all takes them as well.
          if (done && request.all) fileActions.clearAllFiles();
          if (done) setClosing(null);
          return done;
        }}
      />
    </div>
  );
}
