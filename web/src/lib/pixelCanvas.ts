// Canvases that only take pixels made elsewhere (the engine's page pictures) or are drawn
// once to be encoded are asked for as canvases read often, which keeps them in memory
// rather than on the GPU. A GPU canvas converts every written picture in a pass of its
// own, and WebKitGTK compiles that pass on first use inside the page's process, where it
// has been seen to abort the process; in memory the picture is one copy. Measured in the
// real application on software GL with a 500-page file open: 25–45 MiB less on a busy
// machine, no change on a quiet one.
const PIXEL_CANVAS: CanvasRenderingContext2DSettings = { willReadFrequently: true };

export function pixelContext(canvas: HTMLCanvasElement): CanvasRenderingContext2D | null;
export function pixelContext(canvas: OffscreenCanvas): OffscreenCanvasRenderingContext2D | null;
export function pixelContext(
  canvas: HTMLCanvasElement | OffscreenCanvas,
): CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D | null;
export function pixelContext(canvas: HTMLCanvasElement | OffscreenCanvas) {
  return canvas.getContext('2d', PIXEL_CANVAS) as
    CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D | null;
}
