// Drags between library views (rows, folders, the tree and the breadcrumbs) with the
// same pointer-driven library as the editors, so they behave alike in every web view.
import {
  DndContext,
  KeyboardSensor,
  pointerWithin,
  useDraggable,
  useDroppable,
  useSensor,
  useSensors,
  type DragEndEvent,
} from '@dnd-kit/core';
import { useCallback, useRef, type MutableRefObject, type ReactNode } from 'react';

import { releasePoint, ReleasePointSensor, type ReleasePoint } from '../ui/dragging/releasePointSensor';
import { FILES_PAGE_DRAG_TYPE, isFilesPageDrag, type FilesPageDrag } from './DragData';

interface DragSource {
  type: typeof FILES_PAGE_DRAG_TYPE;
  drag: () => FilesPageDrag;
}

interface DropTarget {
  accepts: (drag: FilesPageDrag) => boolean;
  onDrop: (drag: FilesPageDrag) => void;
}

function dragOf(data: unknown): FilesPageDrag | null {
  const source = data as Partial<DragSource> | undefined;
  if (source?.type !== FILES_PAGE_DRAG_TYPE || typeof source.drag !== 'function') return null;
  const drag = source.drag();
  return isFilesPageDrag(drag) ? drag : null;
}

/** Each drop target's element, so that a release finds the target under it. */
const targetElements = new WeakMap<Element, MutableRefObject<DropTarget>>();

function targetAt(point: ReleasePoint): DropTarget | null {
  for (const element of document.elementsFromPoint(point.x, point.y)) {
    const target = targetElements.get(element);
    if (target) return target.current;
  }
  return null;
}

/** The area within which library items can be dragged onto folders. */
export function LibraryDragArea({ children }: { children: ReactNode }) {
  const sensors = useSensors(
    useSensor(ReleasePointSensor, { activationConstraint: { distance: 6 } }),
    useSensor(KeyboardSensor),
  );
  const onDragEnd = useCallback((event: DragEndEvent) => {
    const drag = dragOf(event.active.data.current);
    // The target under the release: the library's own answer is the last move it drew.
    const released = releasePoint(event);
    const target = released ? targetAt(released) : (event.over?.data.current as DropTarget | undefined);
    if (drag && target?.accepts(drag)) target.onDrop(drag);
  }, []);
  // The target under the pointer is marked, the one a release there drops on.
  return (
    <DndContext sensors={sensors} collisionDetection={pointerWithin} onDragEnd={onDragEnd}>
      {children}
    </DndContext>
  );
}

/** Makes an element a drag source of library items; spread the answer on it. */
export function useLibraryDraggable(id: string, drag: () => FilesPageDrag) {
  const { setNodeRef, listeners, attributes } = useDraggable({
    id: `drag:${id}`,
    data: { type: FILES_PAGE_DRAG_TYPE, drag } satisfies DragSource,
  });
  return { setNodeRef, props: { ...listeners, ...attributes } };
}

/** Makes an element accept library items; it is marked while an acceptable one hovers. */
export function useLibraryDropTarget(
  id: string,
  onDrop: (drag: FilesPageDrag) => void,
  accepts: (drag: FilesPageDrag) => boolean = () => true,
) {
  const data: DropTarget = { accepts, onDrop };
  const latest = useRef(data);
  latest.current = data;
  const { setNodeRef: setDroppable, isOver, active } = useDroppable({ id: `drop:${id}`, data });
  const setNodeRef = useCallback(
    (element: HTMLElement | null) => {
      setDroppable(element);
      if (element) targetElements.set(element, latest);
    },
    [setDroppable],
  );
  const drag = isOver ? dragOf(active?.data.current) : null;
  return { setNodeRef, className: drag && accepts(drag) ? 'vq-library-drop-target' : undefined };
}
