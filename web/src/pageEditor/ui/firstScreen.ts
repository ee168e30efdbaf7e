// The editor opens with the tiles a first screen can show as real tiles and the rest of
// each lane as bare frames of the same size: a long file's hundreds of tiles, each watched
// for nearness, cost the opening more than its first pictures. The frames become tiles
// once the first pictures are in, at the first touch of the editor, or after a short while.
import { useCallback, useEffect, useState } from 'react';

import { NEAR_MARGIN_PX } from './nearView';

/** Whatever happens first, the frames become tiles by then. */
export const FIRST_SCREEN_MS = 1_500;

export interface FirstScreenShape {
  viewWidth: number;
  viewHeight: number;
  tileWidth: number;
  tileHeight: number;
  /** Space between tiles, both ways. */
  gap: number;
  /** Lanes wrap into rows (else each lane is one row). */
  wrap: boolean;
}

/**
 * How many tiles at the start of a lane can be within the near margin of a view of
 * that size: a whole wrapped screen plus the margin below it, or one row and the margin
 * beside it; one more row or tile for a view that starts part-way into one.
 */
export function firstScreenTiles({
  viewWidth,
  viewHeight,
  tileWidth,
  tileHeight,
  gap,
  wrap,
}: FirstScreenShape): number {
  const across = Math.max(1, Math.ceil((viewWidth + NEAR_MARGIN_PX) / (tileWidth + gap)) + 1);
  if (!wrap) return across;
  const perRow = Math.max(1, Math.floor(viewWidth / (tileWidth + gap)));
  const rows = Math.ceil((viewHeight + NEAR_MARGIN_PX) / (tileHeight + gap)) + 1;
  return perRow * rows;
}

/** Events that mean the user is at work in the editor: the whole lanes are wanted from then on. */
const TOUCHES = ['pointerdown', 'keydown', 'wheel', 'dragover'] as const;

/**
 * Whether the lanes are still limited to their first screen, and the handlers that end it:
 * `attach` for the editor's element (a touch or a scroll in it), `settled` for the moment
 * its first pictures are in. A timer ends it in any case.
 */
export function useFirstScreen(): {
  limited: boolean;
  attach: (element: HTMLElement | null) => void;
  settled: () => void;
} {
  const [limited, setLimited] = useState(true);
  const release = useCallback(() => setLimited(false), []);
  useEffect(() => {
    if (!limited) return;
    const timer = setTimeout(release, FIRST_SCREEN_MS);
    return () => clearTimeout(timer);
  }, [limited, release]);
  const attach = useCallback(
    (element: HTMLElement | null) => {
      if (!element) return;
      for (const type of TOUCHES) element.addEventListener(type, release, { capture: true, once: true });
      // Scrolling the area or a lane (scroll events do not bubble, but are captured).
      element.addEventListener('scroll', release, { capture: true, once: true });
    },
    [release],
  );
  return { limited, attach, settled: release };
}
