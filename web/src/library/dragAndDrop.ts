import { draggable, dropTargetForElements } from '@atlaskit/pragmatic-drag-and-drop/element/adapter';
import { useEffect, type RefObject } from 'react';

import { FILES_PAGE_DRAG_TYPE, isFilesPageDrag, type FilesPageDrag } from './DragData';

/** Makes an element a drag source of library items; other windows read the native type. */
export function useLibraryDraggable(ref: RefObject<HTMLElement | null>, data: () => FilesPageDrag) {
  useEffect(() => {
    const element = ref.current;
    if (!element) return;
    return draggable({
      element,
      getInitialData: () => ({ ...data() }),
      getInitialDataForExternal: () => ({ [FILES_PAGE_DRAG_TYPE]: JSON.stringify(data()) }),
    });
  });
}

/** Makes an element accept library items; it is marked while something hovers. */
export function useLibraryDropTarget(
  ref: RefObject<HTMLElement | null>,
  onDrop: (drag: FilesPageDrag) => void,
  canDrop: (drag: FilesPageDrag) => boolean = () => true,
) {
  useEffect(() => {
    const element = ref.current;
    if (!element) return;
    const mark = (on: boolean) => element.classList.toggle('vq-library-drop-target', on);
    return dropTargetForElements({
      element,
      canDrop: ({ source }) => isFilesPageDrag(source.data) && canDrop(source.data),
      onDragEnter: () => mark(true),
      onDragLeave: () => mark(false),
      onDrop: ({ source }) => {
        mark(false);
        if (isFilesPageDrag(source.data)) onDrop(source.data);
      },
    });
  });
}
