import { createContext, useContext, useEffect, useRef, useState, type RefObject } from 'react';

/**
 * `near`: within 300 px of the view; `inView`: in the view itself; `measured`: an answer
 * measured before the browser drew the tiles, which the observers confirm after.
 */
export type NearCallback = (near: boolean, inView: boolean, measured: boolean) => void;

/** Tiles this close to the view count as near it. */
export const NEAR_MARGIN_PX = 300;

interface Watched {
  callback: NearCallback;
  near: boolean;
  inView: boolean;
}

/**
 * One pair of observers for all tiles: which are within 300 px of the view, and which
 * are in it. It exists before its scroll area does, so the tiles mount once with it
 * instead of once without it and again when the area appears; tiles watched before
 * then are observed on attach.
 */
export class NearViewWatcher {
  private readonly watched = new Map<Element, Watched>();
  private observers: IntersectionObserver[] = [];
  private root: Element | null = null;
  private attached = false;
  private unmeasured = new Set<Element>();

  /** The scroll area appeared (or went: null). */
  attach(root: Element | null): void {
    for (const observer of this.observers) observer.disconnect();
    this.observers = [];
    this.root = root;
    this.attached = root !== null;
    if (!root || typeof IntersectionObserver === 'undefined') {
      if (root) for (const element of this.watched.keys()) this.tell(element, { near: true, inView: true });
      return;
    }
    // The margin's observer says whether a tile is in the view too, from the boxes it
    // reports: both observers answer in one task, and tiles told "near" before the view's
    // observer has spoken would have their thumbnails asked for as the margin's.
    const near = new IntersectionObserver(
      (entries) => {
        for (const entry of entries) {
          const view = entry.rootBounds && shrink(entry.rootBounds, NEAR_MARGIN_PX);
          if (!entry.isIntersecting) this.tell(entry.target, { near: false, inView: false });
          else if (!view) this.tell(entry.target, { near: true });
          else this.tell(entry.target, { near: true, inView: overlaps(entry.boundingClientRect, view) });
        }
      },
      { root, rootMargin: `${NEAR_MARGIN_PX}px` },
    );
    const inView = new IntersectionObserver(
      (entries) => {
        for (const entry of entries) this.tell(entry.target, { inView: entry.isIntersecting });
      },
      { root, rootMargin: '0px' },
    );
    this.observers = [near, inView];
    for (const element of this.watched.keys()) this.observeAll(element);
  }

  watch(element: Element, callback: NearCallback): () => void {
    this.watched.set(element, { callback, near: false, inView: false });
    if (this.observers.length > 0) {
      this.observeAll(element);
      this.measureSoon(element);
    } else if (this.attached) this.tell(element, { near: true, inView: true });
    return () => {
      this.watched.delete(element);
      this.unmeasured.delete(element);
      for (const observer of this.observers) observer.unobserve(element);
    };
  }

  /** Stops watching every tile; tiles watched again afterwards are observed as usual. */
  disconnect(): void {
    for (const observer of this.observers) observer.disconnect();
    this.watched.clear();
    this.unmeasured.clear();
  }

  private observeAll(element: Element): void {
    for (const observer of this.observers) observer.observe(element);
  }

  private tell(element: Element, change: Partial<Pick<Watched, 'near' | 'inView'>>, measured = false): void {
    const entry = this.watched.get(element);
    if (!entry) return;
    Object.assign(entry, change);
    // The two observers answer one after the other: a tile in the view is near it too.
    entry.callback(entry.near || entry.inView, entry.inView, measured);
  }

  /**
   * The observers' first answers come only after the browser has drawn the new tiles;
   * the tiles found near by measuring them once are told at once, so their thumbnails
   * are asked for while that drawing happens. The observers keep it right from then on.
   */
  private measureSoon(element: Element): void {
    if (this.unmeasured.size === 0) queueMicrotask(() => this.measure());
    this.unmeasured.add(element);
  }

  private measure(): void {
    const elements = [...this.unmeasured];
    this.unmeasured.clear();
    const view = this.root?.getBoundingClientRect();
    // A hidden area has no size: everything would look near it.
    if (!view || view.width === 0 || view.height === 0) return;
    const margin = grow(view, NEAR_MARGIN_PX);
    for (const element of elements) {
      const box = element.getBoundingClientRect();
      if ((box.width === 0 && box.height === 0) || !overlaps(box, margin)) continue;
      this.tell(element, { near: true, inView: overlaps(box, view) }, true);
    }
  }
}

type Box = Pick<DOMRectReadOnly, 'top' | 'bottom' | 'left' | 'right'>;

function grow(box: Box, by: number): Box {
  return { top: box.top - by, bottom: box.bottom + by, left: box.left - by, right: box.right + by };
}

function shrink(box: Box, by: number): Box {
  return grow(box, -by);
}

function overlaps(a: Box, b: Box): boolean {
  return a.bottom >= b.top && a.top <= b.bottom && a.right >= b.left && a.left <= b.right;
}

export const NearViewContext = createContext<NearViewWatcher | null>(null);

/**
 * Whether the element is near the view; tiles far away render only their frame.
 * `onChange` hears of it at once, before React draws the change, so work that need
 * not wait for the drawing (asking for a thumbnail) starts alongside it. The measured
 * first answer goes to `onChange` only: the content follows the observers, after the
 * view's first drawing, as the rest of the opening expects.
 */
export function useNearView(element: RefObject<Element | null>, onChange?: NearCallback): boolean {
  const watcher = useContext(NearViewContext);
  const [near, setNear] = useState(false);
  const heard = useRef(onChange);
  heard.current = onChange;
  useEffect(() => {
    const target = element.current;
    if (!watcher || !target) return;
    return watcher.watch(target, (value, inView, measured) => {
      heard.current?.(value, inView, measured);
      if (!measured) setNear(value);
    });
  }, [watcher, element]);
  return near;
}
