import { createContext, useContext, useEffect, useState, type RefObject } from 'react';

/** One observer for all tiles: which are within 300 px of the view. */
export class NearViewWatcher {
  private readonly callbacks = new Map<Element, (near: boolean) => void>();
  private readonly observer: IntersectionObserver | null;

  constructor(root: Element | null) {
    this.observer =
      typeof IntersectionObserver === 'undefined'
        ? null
        : new IntersectionObserver(
            (entries) => {
              for (const entry of entries) this.callbacks.get(entry.target)?.(entry.isIntersecting);
            },
            { root, rootMargin: '300px' },
          );
  }

  watch(element: Element, callback: (near: boolean) => void): () => void {
    if (!this.observer) {
      callback(true);
      return () => undefined;
    }
    this.callbacks.set(element, callback);
    this.observer.observe(element);
    return () => {
      this.callbacks.delete(element);
      this.observer?.unobserve(element);
    };
  }

  disconnect(): void {
    this.observer?.disconnect();
    this.callbacks.clear();
  }
}

export const NearViewContext = createContext<NearViewWatcher | null>(null);

/** Whether the element is near the view; tiles far away render only their frame. */
export function useNearView(element: RefObject<Element | null>): boolean {
  const watcher = useContext(NearViewContext);
  const [near, setNear] = useState(false);
  useEffect(() => {
    const target = element.current;
    if (!watcher || !target) return;
    return watcher.watch(target, setNear);
  }, [watcher, element]);
  return near;
}
