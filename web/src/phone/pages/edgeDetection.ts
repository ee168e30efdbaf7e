// OpenCV.js with jscanify, loaded from the front end's own vendor folder only
// when the camera is used: the engine is large and most phones never need it.
import { cutPaper, findPaperCorners, type OpenCv } from './paperCut';
import type { Corners } from './scanning';

interface Scanner {
  getCornerPoints: (contour: unknown) => Partial<Corners>;
}

declare global {
  interface Window {
    cv?: Partial<OpenCv> & { onRuntimeInitialized?: () => void };
    jscanify?: new () => Scanner;
  }
}

const SCRIPTS = ['vendor/jscanify/opencv.js', 'vendor/jscanify/jscanify.js'];
let loading: Promise<EdgeDetector> | null = null;

function loadScript(path: string): Promise<void> {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = `${import.meta.env.BASE_URL}${path}`;
    script.async = false;
    script.onload = () => resolve();
    script.onerror = () => reject(new Error(`Could not load ${path}`));
    document.head.append(script);
  });
}

function openCvReady(): Promise<void> {
  const cv = window.cv;
  if (!cv) return Promise.reject(new Error('OpenCV did not load'));
  if (cv.Mat) return Promise.resolve();
  return new Promise((resolve) => {
    cv.onRuntimeInitialized = () => resolve();
  });
}

export interface EdgeDetector {
  /** The page's corners on the given canvas, or null when none is found. */
  corners: (canvas: HTMLCanvasElement) => Corners | null;
  extract: (canvas: HTMLCanvasElement, width: number, height: number, corners: Corners) => HTMLCanvasElement;
}

export function loadEdgeDetector(): Promise<EdgeDetector> {
  loading ??= (async () => {
    for (const script of SCRIPTS) await loadScript(script);
    await openCvReady();
    const Jscanify = window.jscanify;
    if (!Jscanify) throw new Error('jscanify did not load');
    const scanner = new Jscanify();
    const cv = window.cv as OpenCv;
    const readCorners = (contour: unknown) => scanner.getCornerPoints(contour);
    return {
      corners: (canvas) => findPaperCorners(cv, readCorners, canvas),
      extract: (canvas, width, height, corners) => cutPaper(cv, canvas, width, height, corners),
    };
  })();
  loading.catch(() => {
    loading = null;
  });
  return loading;
}
