// A page picture from the engine: raw pixels straight into the canvas, with no image
// encoding on the way (the worker hands over the pixel buffer itself).
import { PdfErrorCode, type ImageDataLike, type PdfTask } from '@embedpdf/models';

import { pixelContext } from '../../lib/pixelCanvas';
import type { ViewerDocument } from '../document/ViewerDocument';

export interface PictureOptions {
  /** CSS pixels per PDF point. */
  scale: number;
  /** The view's quarter turns, added to the page's own rotation. */
  rotation: number;
  /** Device pixels per CSS pixel. */
  ratio: number;
}

const CANCELLED = { code: PdfErrorCode.Cancelled, message: 'The picture is no longer needed' };

/** Puts the engine's pixels into the canvas, sized to them. */
export function paintPixels(canvas: HTMLCanvasElement, image: ImageDataLike): void {
  canvas.width = image.width;
  canvas.height = image.height;
  const context = pixelContext(canvas);
  if (!context) throw new Error('The page picture has no drawing context');
  context.putImageData(
    new ImageData(
      new Uint8ClampedArray(image.data.buffer, image.data.byteOffset, image.data.length),
      image.width,
      image.height,
    ),
    0,
    0,
  );
}

/** Follows an engine task until its pixels are painted; cancelling aborts the task. */
export function paintTask(
  canvas: HTMLCanvasElement,
  task: PdfTask<ImageDataLike>,
): { promise: Promise<void>; cancel(): void } {
  return {
    promise: task.toPromise().then((image) => paintPixels(canvas, image)),
    cancel: () => task.abort(CANCELLED),
  };
}

export function drawEnginePicture(
  document: ViewerDocument,
  pageIndex: number,
  { scale, rotation, ratio }: PictureOptions,
  canvas: HTMLCanvasElement,
): { promise: Promise<void>; cancel(): void } {
  const task = document.engine.renderPageRaw(document.engineDocument, document.enginePage(pageIndex), {
    // The engine never draws below one device pixel per CSS pixel, so a picture held
    // coarser than the screen (a huge or tiled page) carries its density in the scale.
    scaleFactor: scale * ratio,
    dpr: 1,
    rotation: (((rotation % 4) + 4) % 4) as 0 | 1 | 2 | 3,
    withAnnotations: true,
  });
  return paintTask(canvas, task);
}
