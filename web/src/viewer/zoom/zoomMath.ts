// Zoom rules of the viewer, free of any engine so they can be checked alone.

export const MIN_ZOOM = 0.2;
export const MAX_ZOOM = 5;
export const STEP_FACTOR = 1.2;
export const WHEEL_ZOOM_THRESHOLD = 10;
export const SLIDER = { min: 20, max: 500, step: 5 } as const;

export type ZoomLevel = number | 'automatic' | 'fit-page' | 'fit-width';

export function clampZoom(zoom: number): number {
  return Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, zoom));
}

export function zoomPercentOf(zoom: number): number {
  return Math.round(zoom * 100);
}

/** The engine's own step: one factor per press, within the engine's limits. */
export function stepZoom(zoom: number, direction: 1 | -1): number {
  return clampZoom(direction > 0 ? zoom * STEP_FACTOR : zoom / STEP_FACTOR);
}

export function sliderPercent(percent: number): number {
  return Math.min(SLIDER.max, Math.max(SLIDER.min, percent));
}

export interface PageSize {
  width: number;
  height: number;
}

/** Scale at which the widest page row fills the width left beside the margins. */
export function fitWidthZoom(viewportWidth: number, pageWidth: number, pagesPerRow = 1, margin = 0): number {
  if (pageWidth <= 0 || viewportWidth <= 0) return 1;
  return clampZoom((viewportWidth - margin) / (pageWidth * pagesPerRow));
}

export function fitPageZoom(viewport: PageSize, page: PageSize, pagesPerRow = 1, margin = 0): number {
  if (page.width <= 0 || page.height <= 0) return 1;
  return clampZoom(
    Math.min(
      (viewport.width - margin) / (page.width * pagesPerRow),
      (viewport.height - margin) / page.height,
    ),
  );
}

export interface AutoZoomInput {
  fitWidthZoom: number;
  /** Height ÷ width of the first page; undefined when the metadata has none. */
  aspectRatio: number | undefined;
  windowWidth: number;
  windowHeight: number;
  pagesPerSpread: 1 | 2;
}

/**
 * The zoom "auto" opens with: fit-width unless the page would then be much taller than
 * the window, in which case so much smaller that a share of the page shows (all of a
 * landscape page, 70 % of a portrait one). Null while the window reports no size.
 */
export function automaticZoom(input: AutoZoomInput): number | null {
  const { fitWidthZoom: fit, aspectRatio, windowWidth, windowHeight, pagesPerSpread } = input;
  if (aspectRatio === undefined || !(aspectRatio > 0)) return Math.min(fit, 1.44);
  if (windowWidth <= 0 || windowHeight <= 0) return null;
  const threshold = aspectRatio < 1 ? 100 : 70;
  const heightAtFitWidth = (windowWidth / pagesPerSpread) * aspectRatio;
  const candidate = (fit * (windowHeight / heightAtFitWidth)) / (threshold / 100);
  return candidate < fit ? candidate : fit;
}

/** The zoom the stored `defaultViewerZoom` preference asks for, or the mode to request. */
export function preferredZoom(preference: string): ZoomLevel {
  if (preference === 'fitWidth') return 'fit-width';
  if (preference === 'fitPage') return 'fit-page';
  const percent = Number(preference);
  if (preference !== '' && Number.isFinite(percent) && percent > 0) return clampZoom(percent / 100);
  return 'automatic';
}

/**
 * Sums the vertical deltas of Ctrl/Cmd wheel events; each time the sum reaches the
 * threshold one zoom step is due and the sum starts again.
 */
export class WheelZoomAccumulator {
  private sum = 0;

  /** 1 to zoom in, −1 to zoom out, 0 while the sum is below the threshold. */
  push(deltaY: number): 1 | -1 | 0 {
    this.sum += deltaY;
    if (this.sum <= -WHEEL_ZOOM_THRESHOLD) {
      this.sum = 0;
      return 1;
    }
    if (this.sum >= WHEEL_ZOOM_THRESHOLD) {
      this.sum = 0;
      return -1;
    }
    return 0;
  }

  reset(): void {
    this.sum = 0;
  }
}
