export type TourMove = 'next' | 'back' | 'close';

/** The key's meaning in a tour; right-to-left pages read the arrows the other way round. */
export function tourMoveForKey(key: string, rightToLeft: boolean): TourMove | null {
  if (key === 'Escape') return 'close';
  const forward = rightToLeft ? 'ArrowLeft' : 'ArrowRight';
  const backward = rightToLeft ? 'ArrowRight' : 'ArrowLeft';
  if (key === forward) return 'next';
  if (key === backward) return 'back';
  return null;
}

/** The step after a move; null when the tour ends (closed, or moved on from its last step). */
export function stepAfter(move: TourMove, current: number, stepCount: number): number | null {
  if (move === 'close') return null;
  if (move === 'back') return Math.max(0, current - 1);
  return current + 1 < stepCount ? current + 1 : null;
}

export type PopoverPlacement = { top: number; left: number };

/**
 * Where the step's card goes: below the target when it fits, else above, else beside it;
 * centred when there is no target. Always kept inside the window.
 */
export function placePopover(
  target: { top: number; left: number; width: number; height: number } | null,
  card: { width: number; height: number },
  view: { width: number; height: number },
  gap = 12,
): PopoverPlacement {
  const clamp = (value: number, max: number) => Math.max(8, Math.min(value, max - 8));
  if (!target) {
    return {
      top: clamp((view.height - card.height) / 2, view.height - card.height),
      left: clamp((view.width - card.width) / 2, view.width - card.width),
    };
  }
  const centredLeft = target.left + target.width / 2 - card.width / 2;
  const below = target.top + target.height + gap;
  if (below + card.height <= view.height - 8) {
    return { top: below, left: clamp(centredLeft, view.width - card.width) };
  }
  const above = target.top - gap - card.height;
  if (above >= 8) return { top: above, left: clamp(centredLeft, view.width - card.width) };
  const right = target.left + target.width + gap;
  const left = right + card.width <= view.width - 8 ? right : target.left - gap - card.width;
  return {
    top: clamp(target.top + target.height / 2 - card.height / 2, view.height - card.height),
    left: clamp(left, view.width - card.width),
  };
}
