/** A rectangle in PDF points, origin at the bottom-left of the page. */
export interface CropArea {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** A rectangle in preview pixels, origin at the top-left of the preview box. */
export interface ScreenRect {
  left: number;
  top: number;
  width: number;
  height: number;
}

export interface PreviewBounds {
  pageWidth: number;
  pageHeight: number;
  scale: number;
  thumbnailWidth: number;
  thumbnailHeight: number;
  offsetX: number;
  offsetY: number;
}

export const PREVIEW_BOX = 250;
export const A4_PAGE = { width: 595, height: 842 } as const;
export const INITIAL_CROP_AREA: CropArea = { x: 0, y: 0, width: 595, height: 842 };

export function previewBounds(pageWidth: number, pageHeight: number, box = PREVIEW_BOX): PreviewBounds {
  const scale = Math.min(box / pageWidth, box / pageHeight);
  const thumbnailWidth = pageWidth * scale;
  const thumbnailHeight = pageHeight * scale;
  return {
    pageWidth,
    pageHeight,
    scale,
    thumbnailWidth,
    thumbnailHeight,
    offsetX: (box - thumbnailWidth) / 2,
    offsetY: (box - thumbnailHeight) / 2,
  };
}

export function screenToPdf(rect: ScreenRect, bounds: PreviewBounds): CropArea {
  return {
    x: (rect.left - bounds.offsetX) / bounds.scale,
    y: bounds.pageHeight - (rect.top - bounds.offsetY + rect.height) / bounds.scale,
    width: rect.width / bounds.scale,
    height: rect.height / bounds.scale,
  };
}

export function pdfToScreen(area: CropArea, bounds: PreviewBounds): ScreenRect {
  const height = area.height * bounds.scale;
  return {
    left: area.x * bounds.scale + bounds.offsetX,
    top: (bounds.pageHeight - area.y) * bounds.scale - height + bounds.offsetY,
    width: area.width * bounds.scale,
    height,
  };
}

const tenth = (value: number) => Math.round(value * 10) / 10;
const clamp = (value: number, low: number, high: number) =>
  Math.min(Math.max(value, low), Math.max(low, high));

/** Rounds to 0.1 point and keeps the area on the page. */
export function clampCropArea(area: CropArea, pageWidth: number, pageHeight: number): CropArea {
  const width = clamp(tenth(area.width), 0, pageWidth);
  const height = clamp(tenth(area.height), 0, pageHeight);
  const x = clamp(tenth(area.x), 0, pageWidth - width);
  const y = clamp(tenth(area.y), 0, pageHeight - height);
  return {
    x,
    y,
    width: Math.min(width, tenth(pageWidth - x)),
    height: Math.min(height, tenth(pageHeight - y)),
  };
}

export function isWholePage(area: CropArea, pageWidth: number, pageHeight: number): boolean {
  const near = (a: number, b: number) => Math.abs(a - b) <= 0.5;
  return near(area.x, 0) && near(area.y, 0) && near(area.width, pageWidth) && near(area.height, pageHeight);
}

export function isInitialArea(area: CropArea): boolean {
  return (
    area.x === INITIAL_CROP_AREA.x &&
    area.y === INITIAL_CROP_AREA.y &&
    area.width === INITIAL_CROP_AREA.width &&
    area.height === INITIAL_CROP_AREA.height
  );
}
