import type { ImageSnapshot, PageSummary, RunSnapshot, ShapeSnapshot } from '../model/snapshot';
import type { Colour } from '../model/types';
import type { PlanContext } from '../plans/planContext';
import type { SelectionState } from '../store/selection';
import { ChangeZOrderCommand, type ZOrderMode } from './changeZOrder';
import type { Command } from './command';
import { DeleteImageCommand } from './deleteImage';
import { DeleteObjectCommand } from './deleteObject';
import { DeleteShapeCommand } from './deleteShape';
import { asOne, selectedRuns } from './selectionActions';
import { SetFontFamilyCommand } from './setFontFamily';
import { SetTextOutlineCommand } from './setTextOutline';

function pick<T extends { id: string }>(
  pages: readonly PageSummary[],
  ids: readonly string[],
  of: (page: PageSummary) => T[],
): T[] {
  const byId = new Map(pages.flatMap((page) => of(page).map((item) => [item.id, item] as const)));
  return ids.map((id) => byId.get(id)).filter((item): item is T => item !== undefined);
}

export function selectedImages(pages: readonly PageSummary[], selection: SelectionState): ImageSnapshot[] {
  return pick(pages, selection.imageIds, (page) => page.images);
}

export function selectedShapes(pages: readonly PageSummary[], selection: SelectionState): ShapeSnapshot[] {
  return pick(pages, selection.shapeIds, (page) => page.shapes);
}

/** Unlocked runs and images, and shapes, leave the page as one step. */
export function deleteSelection(
  runs: RunSnapshot[],
  images: ImageSnapshot[],
  shapes: ShapeSnapshot[],
): Command | null {
  return asOne([
    ...runs.filter((run) => !run.locked).map((run) => new DeleteObjectCommand(run.pageIndex, run.id)),
    ...images
      .filter((image) => !image.locked)
      .map((image) => new DeleteImageCommand(image.pageIndex, image.id)),
    ...shapes.map((shape) => new DeleteShapeCommand(shape.pageIndex, shape.id)),
  ]);
}

/** The deletion of everything `selection` holds on `pages`, as one step. */
export function deleteSelected(pages: readonly PageSummary[], selection: SelectionState): Command | null {
  return deleteSelection(
    selectedRuns(pages, selection),
    selectedImages(pages, selection),
    selectedShapes(pages, selection),
  );
}

export function changeZOrder(runs: RunSnapshot[], images: ImageSnapshot[], mode: ZOrderMode): Command | null {
  return asOne([
    ...runs.map((run) => new ChangeZOrderCommand(run.pageIndex, { runId: run.id }, mode)),
    ...images.map((image) => new ChangeZOrderCommand(image.pageIndex, { imageId: image.id }, mode)),
  ]);
}

/** Glyph outlines drawn opaque; no colour or a width of 0 removes them. */
export function setRunsOutline(
  runs: RunSnapshot[],
  colour: Omit<Colour, 'a'> | null,
  width: number,
): Command | null {
  const stroke = colour ? { ...colour, a: 255 } : null;
  return asOne(runs.map((run) => new SetTextOutlineCommand(run.pageIndex, run.id, stroke, width)));
}

export function setRunsFamily(context: PlanContext, runs: RunSnapshot[], family: string): Command | null {
  return asOne(runs.map((run) => new SetFontFamilyCommand(context, run.pageIndex, run.id, family)));
}
