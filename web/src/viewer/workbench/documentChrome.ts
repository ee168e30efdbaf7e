// What joins the view around a shown document: the bars in stages, and the spoken note
// that a new version replaced the shown one.
import { startTransition, useEffect, useRef, useState } from 'react';

import type { ViewerDocument } from '../document/ViewerDocument';

/** The bar, the navigation toolbar and read-aloud, in the order they join. */
const CHROME_STAGES = 3;

/**
 * How many of the view's bars have joined. They join once the first page is on screen:
 * mounted with the pages, their registrations re-render the viewer while page 1 is being
 * drawn. They then join one at a time, each when the main thread is idle: mounted together
 * they held it for ~150 ms, so the page boxes a reader scrolled to right away appeared
 * that much later. Later versions of the document keep them.
 */
export function useChromeStage(document: ViewerDocument | null): number {
  const [stage, setStage] = useState(0);
  useEffect(() => {
    if (!document || stage >= CHROME_STAGES) return;
    let live = true;
    let idle = 0;
    const ready = stage === 0 ? document.afterFirstDraw() : Promise.resolve();
    void ready.then(() => {
      if (!live) return;
      idle = requestIdleCallback(() => live && startTransition(() => setStage((joined) => joined + 1)), {
        timeout: 1000,
      });
    });
    return () => {
      live = false;
      cancelIdleCallback(idle);
    };
  }, [document, stage]);
  return stage;
}

/** True for a moment after a new version swapped in, for assistive technology to announce. */
export function useSwapAnnouncement(document: ViewerDocument | null): boolean {
  const [announce, setAnnounce] = useState(false);
  const lastShown = useRef<ViewerDocument | null>(null);
  useEffect(() => {
    if (!document || lastShown.current === document) return;
    const swapped = lastShown.current !== null;
    lastShown.current = document;
    if (!swapped) return;
    setAnnounce(true);
    const timer = window.setTimeout(() => setAnnounce(false), 3000);
    return () => window.clearTimeout(timer);
  }, [document]);
  return announce;
}
