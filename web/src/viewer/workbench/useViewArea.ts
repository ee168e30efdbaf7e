// Ties the page area's element to the view: its size as it changes, and Ctrl/Cmd+wheel,
// which zooms the pages, never the whole web view.
import { useLayoutEffect, type RefObject } from 'react';

import type { ViewController, ViewDocument } from '../view/viewController';

export function useViewArea<D extends ViewDocument>(
  view: ViewController<D>,
  scroller: RefObject<HTMLElement | null>,
): void {
  useLayoutEffect(() => {
    const element = scroller.current;
    if (!element) return;
    view.attach(element);
    const read = () => view.setContainer(element.clientWidth, element.clientHeight);
    read();
    const observer = new ResizeObserver(read);
    observer.observe(element);
    const onWheel = (event: WheelEvent) => {
      if (!event.ctrlKey && !event.metaKey) return;
      event.preventDefault();
      event.stopPropagation();
      view.wheel(event.deltaY);
    };
    element.addEventListener('wheel', onWheel, { passive: false });
    return () => {
      observer.disconnect();
      element.removeEventListener('wheel', onWheel);
      view.attach(null);
    };
  }, [view, scroller]);
}
