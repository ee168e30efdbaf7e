// Between the form's records and the drawn page: widgets are in points from the page's
// top-left corner, designer rectangles in bottom-up points; the viewport applies zoom
// and turns.
import type { PageViewport } from 'pdfjs-dist/types/src/display/display_utils';

import type { WidgetRecord } from '../../forms';
import type { Box } from './editorGeometry';

function normalised([x1, y1, x2, y2]: number[]): Box {
  return {
    x: Math.min(x1!, x2!),
    y: Math.min(y1!, y2!),
    width: Math.abs(x2! - x1!),
    height: Math.abs(y2! - y1!),
  };
}

export function widgetScreenBox(viewport: PageViewport, widget: WidgetRecord): Box {
  const [, , , top = 0] = viewport.viewBox as number[];
  return normalised(
    viewport.convertToViewportRectangle([
      widget.x,
      top - widget.y - widget.height,
      widget.x + widget.width,
      top - widget.y,
    ]) as number[],
  );
}

export interface PointRect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export function pointRectToScreen(viewport: PageViewport, rect: PointRect): Box {
  return normalised(
    viewport.convertToViewportRectangle([
      rect.x,
      rect.y,
      rect.x + rect.width,
      rect.y + rect.height,
    ]) as number[],
  );
}

export function screenToPointRect(viewport: PageViewport, box: Box): PointRect {
  const [x1, y1] = viewport.convertToPdfPoint(box.x, box.y) as number[];
  const [x2, y2] = viewport.convertToPdfPoint(box.x + box.width, box.y + box.height) as number[];
  return normalised([x1!, y1!, x2!, y2!]);
}
