/** A rectangle on screen, in client pixels. */
export interface ScreenRect {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

export interface MarqueeTarget {
  kind: 'run' | 'image' | 'shape';
  id: string;
  rect: ScreenRect;
}

/** A drag shorter than this either way is a click on empty space, not a marquee. */
export const MARQUEE_MIN_PX = 3;

export function marqueeRect(x0: number, y0: number, x1: number, y1: number): ScreenRect {
  return { left: Math.min(x0, x1), top: Math.min(y0, y1), right: Math.max(x0, x1), bottom: Math.max(y0, y1) };
}

export const isMarquee = (rect: ScreenRect) =>
  rect.right - rect.left >= MARQUEE_MIN_PX && rect.bottom - rect.top >= MARQUEE_MIN_PX;

const intersects = (p: ScreenRect, q: ScreenRect) =>
  p.left <= q.right && q.left <= p.right && p.top <= q.bottom && q.top <= p.bottom;

/** The runs, images and shapes whose boxes the marquee touches, by kind. */
export function marqueeHits(
  marquee: ScreenRect,
  targets: readonly MarqueeTarget[],
): { runIds: string[]; imageIds: string[]; shapeIds: string[] } {
  const hits = { runIds: [] as string[], imageIds: [] as string[], shapeIds: [] as string[] };
  for (const target of targets) {
    if (!intersects(marquee, target.rect)) continue;
    const list =
      target.kind === 'run' ? hits.runIds : target.kind === 'image' ? hits.imageIds : hits.shapeIds;
    list.push(target.id);
  }
  return hits;
}

/** The selectable boxes shown inside `root`: text runs, image handles and shape handles. */
export function marqueeTargets(root: ParentNode): MarqueeTarget[] {
  const read = (
    selector: string,
    kind: MarqueeTarget['kind'],
    id: (element: HTMLElement) => string | undefined,
  ) =>
    [...root.querySelectorAll<HTMLElement>(selector)].flatMap((element) => {
      const found = id(element);
      if (!found) return [];
      const { left, top, right, bottom } = element.getBoundingClientRect();
      return [{ kind, id: found, rect: { left, top, right, bottom } }];
    });
  return [
    ...read('.vq-text-run', 'run', (element) => element.dataset.runId),
    ...read('.vq-editor-image', 'image', (element) => element.dataset.id),
    ...read('.vq-editor-shape', 'shape', (element) => element.dataset.id),
  ];
}

/**
 * Where a press may start a marquee: empty stage space or a page's bitmap; anywhere
 * with Ctrl (Cmd) and Shift held.
 */
export function startsMarquee(
  target: EventTarget | null,
  modifiers: { mod: boolean; shift: boolean },
): boolean {
  if (modifiers.mod && modifiers.shift) return true;
  if (!(target instanceof HTMLElement)) return false;
  if (target instanceof HTMLCanvasElement) return true;
  return (
    target.classList.contains('vq-editor-stage') ||
    target.classList.contains('vq-editor-page') ||
    target.dataset.stageFill === 'true'
  );
}
