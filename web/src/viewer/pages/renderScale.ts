// How many device pixels a page canvas gets: the screen's density, lowered for huge
// pages so one canvas stays within what browsers reliably allocate.

export const MAX_CANVAS_PIXELS = 16_777_216;

export function canvasPixelRatio(cssWidth: number, cssHeight: number, devicePixelRatio: number): number {
  const ratio = Math.max(1, devicePixelRatio || 1);
  const area = cssWidth * cssHeight * ratio * ratio;
  if (area <= MAX_CANVAS_PIXELS || area === 0) return ratio;
  return Math.sqrt(MAX_CANVAS_PIXELS / (cssWidth * cssHeight));
}
