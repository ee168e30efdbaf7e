import { useRef, useSyncExternalStore } from 'react';

import { selectedImages, selectedShapes } from '../commands/objectActions';
import { selectedRuns } from '../commands/selectionActions';
import type { ImageSnapshot, RunSnapshot, ShapeSnapshot } from '../model/snapshot';
import type { EditorStore } from '../store/editorStore';
import { editorStore } from '../store/storeInstance';

export interface SelectedObjects {
  runs: RunSnapshot[];
  images: ImageSnapshot[];
  shapes: ShapeSnapshot[];
}

/** The selected runs, images and shapes as the store holds them right now. */
export function currentSelectedObjects(store: EditorStore = editorStore()): SelectedObjects {
  const selection = store.selection.get();
  const { pages } = store.getState();
  return {
    runs: selection.runIds.length > 0 ? selectedRuns(pages, selection) : [],
    images: selection.imageIds.length > 0 ? selectedImages(pages, selection) : [],
    shapes: selection.shapeIds.length > 0 ? selectedShapes(pages, selection) : [],
  };
}

/** What buttons over a selection show: which objects, locked or not, and a lone paragraph's lines. */
export function selectionFacts({ runs, images, shapes }: SelectedObjects): string {
  return JSON.stringify([
    runs.map((run) => [run.id, run.locked === true, run.paragraphSlotCount ?? 0]),
    images.map((image) => [image.id, image.locked === true]),
    shapes.map((shape) => shape.id),
  ]);
}

/**
 * The selection for bars that show only what is selected, not how it looks: the same
 * object until the selection, a lock or a paragraph's line count changes, so typing into
 * a selected run does not draw them again. Their snapshots may be a keystroke old: act on
 * `currentSelectedObjects()`.
 */
export function useSelectedObjects(): SelectedObjects {
  const store = editorStore();
  const held = useRef<{ facts: string; objects: SelectedObjects } | null>(null);
  return useSyncExternalStore(
    (listener) => {
      const fromStore = store.subscribe(listener);
      const fromSelection = store.selection.subscribe(listener);
      return () => {
        fromStore();
        fromSelection();
      };
    },
    () => {
      const objects = currentSelectedObjects(store);
      const facts = selectionFacts(objects);
      if (held.current?.facts !== facts) held.current = { facts, objects };
      return held.current.objects;
    },
  );
}
