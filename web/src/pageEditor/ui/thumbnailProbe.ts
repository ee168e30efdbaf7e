// Browser checks count the page editor's thumbnail loads in flight through this. Only
// the browser-check build defines the flag; in the application it does nothing.
declare const __VQ_BROWSER_CHECKS__: boolean | undefined;

export interface ThumbnailProbe {
  inFlight: number;
  maxInFlight: number;
  /** The keys of the loads started, in order. */
  started: string[];
}

declare global {
  interface Window {
    __vqThumbnailProbe?: ThumbnailProbe;
  }
}

/** `startedKey`: the key of the load just started (none when one ended). */
export function reportThumbnailsInFlight(count: number, startedKey?: string): void {
  if (typeof __VQ_BROWSER_CHECKS__ === 'undefined' || !__VQ_BROWSER_CHECKS__) return;
  const probe = (window.__vqThumbnailProbe ??= { inFlight: 0, maxInFlight: 0, started: [] });
  probe.inFlight = count;
  probe.maxInFlight = Math.max(probe.maxInFlight, count);
  if (startedKey !== undefined) probe.started.push(startedKey);
}
