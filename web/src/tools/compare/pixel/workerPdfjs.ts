// PDF.js inside a worker: it cannot start its own worker from here (that reads the
// page's location), so it gets a nested one as its port; canvases are offscreen and the
// SVG filters a page would use are left out.
import * as pdfjs from 'pdfjs-dist';
import workerUrl from 'pdfjs-dist/build/pdf.worker.min.mjs?url';

import { canvasContext } from './encodeImage';
import type { PixelCompareRequest } from './pixelTypes';
import type { PixelDocument, RenderTarget } from './pixelRun';

interface CanvasAndContext {
  canvas: OffscreenCanvas | null;
  context: OffscreenCanvasRenderingContext2D | null;
}

class OffscreenCanvasFactory {
  create(width: number, height: number): CanvasAndContext {
    if (width <= 0 || height <= 0) throw new Error('Invalid canvas size');
    const canvas = new OffscreenCanvas(width, height);
    return { canvas, context: canvas.getContext('2d', { willReadFrequently: true }) };
  }

  reset(target: CanvasAndContext, width: number, height: number): void {
    if (!target.canvas) throw new Error('Canvas is not specified');
    target.canvas.width = width;
    target.canvas.height = height;
  }

  destroy(target: CanvasAndContext): void {
    if (target.canvas) target.canvas.width = target.canvas.height = 0;
    target.canvas = null;
    target.context = null;
  }
}

class NoFilterFactory {
  addFilter(): string {
    return 'none';
  }
  addHCMFilter(): string {
    return 'none';
  }
  addAlphaFilter(): string {
    return 'none';
  }
  addLuminosityFilter(): string {
    return 'none';
  }
  addHighlightHCMFilter(): string {
    return 'none';
  }
  destroy(): void {}
}

let port: Worker | null = null;

function ensurePort(): void {
  if (port) return;
  port = new Worker(new URL(workerUrl, self.location.href), { type: 'module' });
  pdfjs.GlobalWorkerOptions.workerPort = port;
}

/** Ends the nested PDF.js worker. */
export function releasePdfjsPort(): void {
  port?.terminate();
  port = null;
  pdfjs.GlobalWorkerOptions.workerPort = null;
}

/** Cancels every render still running, so a stop is noticed at once. */
const activeRenders = new Set<{ cancel: () => void }>();
export function cancelRenders(): void {
  for (const task of activeRenders) task.cancel();
  activeRenders.clear();
}

export async function openPixelDocument(
  bytes: ArrayBuffer,
  scale: number,
  resources: PixelCompareRequest['payload']['resources'],
): Promise<PixelDocument> {
  ensurePort();
  const document = await pdfjs.getDocument({
    data: new Uint8Array(bytes),
    ...resources,
    useWorkerFetch: true,
    disableFontFace: true,
    useSystemFonts: false,
    isEvalSupported: false,
    isOffscreenCanvasSupported: true,
    disableAutoFetch: true,
    disableStream: true,
    enableXfa: false,
    verbosity: 0,
    CanvasFactory: OffscreenCanvasFactory,
    FilterFactory: NoFilterFactory,
  }).promise;
  const viewportOf = async (pageNumber: number) =>
    (await document.getPage(pageNumber)).getViewport({ scale });
  return {
    pageCount: document.numPages,
    async pageSize(pageNumber) {
      const viewport = await viewportOf(pageNumber);
      return { width: Math.round(viewport.width), height: Math.round(viewport.height) };
    },
    async render(pageNumber, target: RenderTarget) {
      const page = await document.getPage(pageNumber);
      const viewport = page.getViewport({ scale });
      const context = canvasContext(target.width, target.height);
      context.fillStyle = '#ffffff';
      context.fillRect(0, 0, target.width, target.height);
      const task = page.render({
        canvas: context.canvas as unknown as HTMLCanvasElement,
        canvasContext: context as unknown as CanvasRenderingContext2D,
        viewport,
        transform: [1, 0, 0, 1, target.offsetX, target.offsetY],
        background: '#ffffff',
      });
      activeRenders.add(task);
      try {
        await task.promise;
      } finally {
        activeRenders.delete(task);
        page.cleanup();
      }
      const pixels = context.getImageData(0, 0, target.width, target.height).data;
      context.canvas.width = context.canvas.height = 0;
      return pixels;
    },
    destroy: () => document.destroy(),
  };
}
