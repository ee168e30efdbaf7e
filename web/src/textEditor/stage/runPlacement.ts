import type { DisplayTransformData } from '../model/displayTransform';
import type { Rect } from '../model/geometry';
import type { RunSnapshot } from '../model/snapshot';

export interface PixelBox {
  left: number;
  top: number;
  width: number;
  height: number;
}

/** A rectangle in user space as it lies on screen: display space, y down, scaled. */
export function toPixelBox(display: DisplayTransformData, rect: Rect, scale: number): PixelBox {
  const corners = [
    [rect.x, rect.y],
    [rect.x + rect.width, rect.y],
    [rect.x, rect.y + rect.height],
    [rect.x + rect.width, rect.y + rect.height],
  ].map(([x = 0, y = 0]) => ({
    x: display.a * x + display.c * y + display.e,
    y: display.b * x + display.d * y + display.f,
  }));
  const xs = corners.map((p) => p.x);
  const ys = corners.map((p) => p.y);
  const left = Math.min(...xs);
  const top = Math.max(...ys);
  return {
    left: left * scale,
    top: (display.displayHeight - top) * scale,
    width: (Math.max(...xs) - left) * scale,
    height: (top - Math.min(...ys)) * scale,
  };
}

/** A point of user space on screen: display space (y up), then pixels at `scale` from the page's top left. */
export function userToPixel(
  display: DisplayTransformData,
  x: number,
  y: number,
  scale: number,
): [number, number] {
  const dx = display.a * x + display.c * y + display.e;
  const dy = display.b * x + display.d * y + display.f;
  return [dx * scale, (display.displayHeight - dy) * scale];
}

/** A point on screen back to user space: pixels, display space (y up), then the inverse display transform. */
export function pixelToUser(display: DisplayTransformData, px: number, py: number, scale: number) {
  const x = px / scale;
  const y = display.displayHeight - py / scale;
  const det = display.a * display.d - display.b * display.c;
  if (det === 0) return { x, y };
  const dx = x - display.e;
  const dy = y - display.f;
  return { x: (display.d * dx - display.c * dy) / det, y: (display.a * dy - display.b * dx) / det };
}

/** A movement on screen as a movement in user space. */
export function pixelDeltaToUser(display: DisplayTransformData, dx: number, dy: number, scale: number) {
  const vx = dx / scale;
  const vy = -dy / scale;
  const det = display.a * display.d - display.b * display.c;
  if (det === 0) return { x: vx, y: vy };
  return { x: (display.d * vx - display.c * vy) / det, y: (display.a * vy - display.b * vx) / det };
}

const SANS = ['"Liberation Sans"', '"Helvetica Neue"', 'Helvetica', 'Arial', 'sans-serif'];
const SERIF = ['"Liberation Serif"', '"Times New Roman"', 'Times', 'serif'];
const MONO = ['"Liberation Mono"', '"Courier New"', 'Courier', 'monospace'];

const quote = (family: string) => `"${family.replace(/["\\]/g, '')}"`;

/** A CSS font that imitates the run's: its embedded face when loaded, else a look-alike stack. */
export function runFont(run: Pick<RunSnapshot, 'fontId'>, embeddedFace: string | null) {
  const id = run.fontId;
  const family = id.slice(id.lastIndexOf(':') + 1);
  let stack = SANS;
  if (/courier|mono|consol/i.test(id)) stack = MONO;
  else if (/times|serif|roman|georgia|garamond|minion|palatino|cambria/i.test(id) && !/sans/i.test(id))
    stack = SERIF;
  const families = [
    ...(embeddedFace ? [quote(embeddedFace)] : []),
    ...(id.startsWith('device:') ? [quote(family)] : []),
    ...stack,
  ];
  return {
    fontFamily: families.join(', '),
    fontWeight: /bold/i.test(id) ? 700 : 400,
    fontStyle: /italic|oblique/i.test(id) ? 'italic' : 'normal',
  } as const;
}

/** The run's box on screen, with its text size and line height in pixels. */
export function runPlacement(display: DisplayTransformData, run: RunSnapshot, scale: number) {
  const box = toPixelBox(display, run.bounds, scale);
  const fontPx = Math.max(4, run.fontSize * scale);
  const lineHeightPx = run.paragraphLineHeight ? run.paragraphLineHeight * scale : 1.2 * fontPx;
  return { ...box, fontPx, lineHeightPx };
}
