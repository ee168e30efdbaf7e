// The pointer sensor of every drag between cards, tiles and folders. The drag library
// ends a drag with the last move it has drawn; a busy browser may drop the last move
// before the release, or not have drawn it (nor even the drag's start) when the release
// comes. The release's own point is where the user let go.
import { PointerSensor, type PointerSensorProps } from '@dnd-kit/core';
import { flushSync } from 'react-dom';

export interface ReleasePoint {
  x: number;
  y: number;
}

/** Each drag's release point, by the press that started it. */
const releases = new WeakMap<Event, ReleasePoint>();

export class ReleasePointSensor extends PointerSensor {
  constructor(props: PointerSensorProps) {
    super({
      ...props,
      // A release before the start is drawn would end nothing: the start is drawn at once.
      onStart: (coordinates) => flushSync(() => props.onStart(coordinates)),
    });
    const press = props.event as PointerEvent;
    const view = (press.target as Node | null)?.ownerDocument?.defaultView ?? window;
    // Ahead of the library's own listener, which ends the drag.
    const end = (event: PointerEvent) => {
      if (event.pointerId !== press.pointerId) return;
      view.removeEventListener('pointerup', end, true);
      view.removeEventListener('pointercancel', end, true);
      if (event.type === 'pointerup') releases.set(press, { x: event.clientX, y: event.clientY });
    };
    view.addEventListener('pointerup', end, true);
    view.addEventListener('pointercancel', end, true);
  }
}

/** Where the pointer was let go to end the drag; null when no pointer ended it (a key, a cancel). */
export function releasePoint(drag: { activatorEvent: Event | null }): ReleasePoint | null {
  return (drag.activatorEvent && releases.get(drag.activatorEvent)) ?? null;
}
