import type { Command } from '../commands/command';
import { SetImageTransformCommand } from '../commands/imageTransform';
import { MoveShapeCommand } from '../commands/moveShape';
import { MoveTextRunCommand } from '../commands/moveTextRun';
import type { Rect } from '../model/geometry';
import type { ImageSnapshot, RunSnapshot, ShapeSnapshot } from '../model/snapshot';
import { ReflowWrapCommand } from '../plans/reflowWrap';

/** The one selected object whose position and size the inspector shows. */
export type PlacedObject =
  | { kind: 'run'; object: RunSnapshot }
  | { kind: 'image'; object: ImageSnapshot }
  | { kind: 'shape'; object: ShapeSnapshot };

export type PlacementField = keyof Rect;

/** A field typed within this of the object's own value (the field shows one decimal) changes nothing. */
export const PLACEMENT_STEP_PT = 0.05;

/** What the inspector offers: a text box's height follows its type, a shape only moves. */
export const PLACEMENT_FIELDS: Record<PlacedObject['kind'], readonly PlacementField[]> = {
  run: ['x', 'y', 'width'],
  image: ['x', 'y', 'width', 'height'],
  shape: ['x', 'y'],
};

/** Whether the object may be moved or resized from the inspector at all. */
export function placementEditable(placed: PlacedObject): boolean {
  if (placed.kind === 'shape') return placed.object.movable;
  return !placed.object.locked;
}

/**
 * The command that puts one of the object's values, in points, at `value`: a move for
 * X and Y, a wrap to the width for text, a new box for an image. Null when nothing
 * would change or the object is locked.
 */
export function placementCommand(placed: PlacedObject, field: PlacementField, value: number): Command | null {
  if (!Number.isFinite(value) || !placementEditable(placed)) return null;
  if (!PLACEMENT_FIELDS[placed.kind].includes(field)) return null;
  const { bounds, pageIndex, id } = placed.object;
  // 700.05 - 700 comes out just under 0.05 in binary; a typed 0.05 still counts.
  if (Math.abs(value - bounds[field]) < PLACEMENT_STEP_PT - 1e-9) return null;
  const dx = field === 'x' ? value - bounds.x : 0;
  const dy = field === 'y' ? value - bounds.y : 0;
  switch (placed.kind) {
    case 'run':
      return field === 'width'
        ? new ReflowWrapCommand(pageIndex, id, Math.max(1, value), true)
        : new MoveTextRunCommand(pageIndex, id, dx, dy);
    case 'shape':
      return new MoveShapeCommand(pageIndex, id, dx, dy);
    case 'image': {
      const side = field === 'width' || field === 'height' ? Math.max(1, value) : value;
      return new SetImageTransformCommand(pageIndex, id, { ...bounds, [field]: side });
    }
  }
}
