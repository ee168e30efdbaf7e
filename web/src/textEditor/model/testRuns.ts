import { newTextRun, type TextRun } from './types';

let nextPtr = 1000;

/** A one-piece text run at a baseline origin, as the object walk would report it. */
export function piece(
  text: string,
  x: number,
  baselineY: number,
  options: { size?: number; width?: number; container?: number; fontId?: string; fill?: number } = {},
): TextRun {
  const size = options.size ?? 10;
  const width = options.width ?? text.length * size * 0.5;
  nextPtr += 1;
  return newTextRun({
    id: `p0-t${nextPtr}`,
    pageIndex: 0,
    text,
    pdfiumObjPtr: nextPtr,
    fontSize: size,
    fontId: options.fontId ?? 'pdf:1:Helvetica',
    fill: { r: options.fill ?? 0, g: 0, b: 0, a: 255 },
    containerPtr: options.container ?? 0,
    matrix: { a: size, b: 0, c: 0, d: size, e: x, f: baselineY },
    bounds: { x, y: baselineY - 0.2 * size, width, height: size },
  });
}
