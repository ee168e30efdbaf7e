import { useEffect } from 'react';

const POLL_MS = 150;
const GIVE_UP_MS = 5_000;

/** Scrolls to the block with this id as soon as it exists, looking for a while. */
export function useAnchorScroll(anchor: string | null): void {
  useEffect(() => {
    if (!anchor) return;
    const started = Date.now();
    let timer = 0;
    const look = () => {
      const target = document.getElementById(anchor);
      if (target) {
        target.scrollIntoView({ block: 'start' });
        return;
      }
      if (Date.now() - started < GIVE_UP_MS) timer = window.setTimeout(look, POLL_MS);
    };
    look();
    return () => window.clearTimeout(timer);
  }, [anchor]);
}
