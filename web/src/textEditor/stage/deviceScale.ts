/** No page bitmap holds more pixels than this, whatever the zoom or page size. */
export const MAX_BITMAP_PIXELS = 32_000_000;

/** The on-screen size of a page at a scale, at least 1 px each way. */
export function rasterSize(width: number, height: number, scale: number): { width: number; height: number } {
  return {
    width: Math.max(1, Math.round(width * scale)),
    height: Math.max(1, Math.round(height * scale)),
  };
}

/** Pixels per point for a page's bitmap: sharp on dense screens, capped for huge pages. */
export function deviceScale(width: number, height: number, scale: number, devicePixelRatio: number): number {
  const ratio = Math.min(3, Math.max(1, Number.isFinite(devicePixelRatio) ? devicePixelRatio : 1));
  const cap = Math.sqrt(MAX_BITMAP_PIXELS / Math.max(1e-6, width * height));
  return Math.max(0.25, Math.min(scale * ratio, cap));
}

/** A zoom level as the editor keeps it: 0.25 to 4, two decimals. */
export function clampScale(scale: number): number {
  if (!Number.isFinite(scale)) return 1;
  return Math.round(Math.min(4, Math.max(0.25, scale)) * 100) / 100;
}
