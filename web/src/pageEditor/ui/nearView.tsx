import { createContext, useContext, useEffect, useRef, useState, type RefObject } from 'react';

type NearCallback = (near: boolean) => void;

/**
 * One observer for all tiles: which are within 300 px of the view. It exists before
 * its scroll area does, so the tiles mount once with it instead of once without it
 * and again when the area appears; tiles watched before then are observed on attach.
 */
export class NearViewWatcher {
  private readonly callbacks = new Map<Element, NearCallback>();
  private observer: IntersectionObserver | null = null;
  private attached = false;

  /** The scroll area appeared (or went: null). */
  attach(root: Element | null): void {
    this.observer?.disconnect();
    this.observer = null;
    this.attached = root !== null;
    if (!root || typeof IntersectionObserver === 'undefined') {
      if (root) for (const callback of this.callbacks.values()) callback(true);
      return;
    }
    this.observer = new IntersectionObserver(
      (entries) => {
        for (const entry of entries) this.callbacks.get(entry.target)?.(entry.isIntersecting);
      },
      { root, rootMargin: '300px' },
    );
    for (const element of this.callbacks.keys()) this.observer.observe(element);
  }

  watch(element: Element, callback: NearCallback): () => void {
    this.callbacks.set(element, callback);
    if (this.observer) this.observer.observe(element);
    else if (this.attached) callback(true);
    return () => {
      this.callbacks.delete(element);
      this.observer?.unobserve(element);
    };
  }

  /** Stops watching every tile; tiles watched again afterwards are observed as usual. */
  disconnect(): void {
    this.observer?.disconnect();
    this.callbacks.clear();
  }
}

export const NearViewContext = createContext<NearViewWatcher | null>(null);

/**
 * Whether the element is near the view; tiles far away render only their frame.
 * `onChange` hears of it at once, before React draws the change, so work that need
 * not wait for the drawing (asking for a thumbnail) starts alongside it.
 */
export function useNearView(element: RefObject<Element | null>, onChange?: NearCallback): boolean {
  const watcher = useContext(NearViewContext);
  const [near, setNear] = useState(false);
  const heard = useRef(onChange);
  heard.current = onChange;
  useEffect(() => {
    const target = element.current;
    if (!watcher || !target) return;
    return watcher.watch(target, (value) => {
      heard.current?.(value);
      setNear(value);
    });
  }, [watcher, element]);
  return near;
}
