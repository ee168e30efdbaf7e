// Between a page box on screen and the placement's top-left page coordinates.

export interface ViewportLike {
  viewBox: number[];
  convertToPdfPoint(x: number, y: number): number[];
  convertToViewportRectangle(rect: number[]): number[];
}

export interface TopLeftRect {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** Library signatures are placed at a standard size: fitted into 180 × 60 points. */
const STANDARD = { width: 180, height: 60 };

export function standardSize(width: number, height: number) {
  const scale = Math.min(STANDARD.width / width, STANDARD.height / height, 1);
  return { width: width * scale, height: height * scale };
}

/** An item of `size` points centred on a click at screen point (px, py), kept inside the page. */
export function placeAtClick(
  viewport: ViewportLike,
  px: number,
  py: number,
  size: { width: number; height: number },
): TopLeftRect {
  const [left, bottom, right, top] = viewport.viewBox as [number, number, number, number];
  const [cx, cy] = viewport.convertToPdfPoint(px, py) as [number, number];
  const pageWidth = right - left;
  const pageHeight = top - bottom;
  const width = Math.min(size.width, pageWidth);
  const height = Math.min(size.height, pageHeight);
  const x = Math.min(Math.max(0, cx - left - width / 2), pageWidth - width);
  const y = Math.min(Math.max(0, top - cy - height / 2), pageHeight - height);
  return { x, y, width, height };
}

/** The item's box on screen: left, top, width and height in page-box pixels. */
export function screenBox(viewport: ViewportLike, rect: TopLeftRect) {
  const [left, , , top] = viewport.viewBox as [number, number, number, number];
  const pdf = [left + rect.x, top - rect.y - rect.height, left + rect.x + rect.width, top - rect.y];
  const [x1, y1, x2, y2] = viewport.convertToViewportRectangle(pdf) as [number, number, number, number];
  return {
    left: Math.min(x1, x2),
    top: Math.min(y1, y2),
    width: Math.abs(x2 - x1),
    height: Math.abs(y2 - y1),
  };
}
