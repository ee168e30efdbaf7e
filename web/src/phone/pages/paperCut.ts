// The page finding and cutting that run on every detection frame and capture.
// OpenCV.js objects live in the WebAssembly heap and are never collected, so
// every Mat made here is freed before returning, on failure too. jscanify's own
// findPaperContour and extractPaper leave some behind (each contour read from
// the vector, and the two corner lists and the transform of each cut), which
// over a scanning session grows the heap until the page stops.
import type { Corners } from './scanning';

export interface CvMat {
  delete: () => void;
}

export interface CvMatVector extends CvMat {
  size: () => number;
  get: (index: number) => CvMat;
}

/** The part of OpenCV.js this module uses. */
export interface OpenCv {
  Mat: new () => CvMat;
  MatVector: new () => CvMatVector;
  Size: new (width: number, height: number) => unknown;
  Scalar: new () => unknown;
  imread: (source: HTMLCanvasElement) => CvMat;
  imshow: (target: HTMLCanvasElement, image: CvMat) => void;
  Canny: (source: CvMat, target: CvMat, low: number, high: number) => void;
  GaussianBlur: (
    source: CvMat,
    target: CvMat,
    size: unknown,
    sigmaX: number,
    sigmaY: number,
    border: number,
  ) => void;
  threshold: (source: CvMat, target: CvMat, value: number, max: number, type: number) => void;
  findContours: (
    source: CvMat,
    contours: CvMatVector,
    hierarchy: CvMat,
    mode: number,
    method: number,
  ) => void;
  contourArea: (contour: CvMat) => number;
  matFromArray: (rows: number, cols: number, type: number, values: number[]) => CvMat;
  getPerspectiveTransform: (source: CvMat, target: CvMat) => CvMat;
  warpPerspective: (
    source: CvMat,
    target: CvMat,
    transform: CvMat,
    size: unknown,
    interpolation: number,
    border: number,
    value: unknown,
  ) => void;
  BORDER_DEFAULT: number;
  BORDER_CONSTANT: number;
  THRESH_OTSU: number;
  RETR_CCOMP: number;
  CHAIN_APPROX_SIMPLE: number;
  CV_32FC2: number;
  INTER_LINEAR: number;
}

/** Reads the corner points of a contour (jscanify's getCornerPoints). */
export type CornerReader = (contour: CvMat) => Partial<Corners>;

/** Runs `work` with a list that frees every Mat put in it once the work ends. */
function withMats<T>(work: (keep: <M extends CvMat>(mat: M) => M) => T): T {
  const made: CvMat[] = [];
  try {
    return work((mat) => {
      made.push(mat);
      return mat;
    });
  } finally {
    for (const mat of made) mat.delete();
  }
}

function complete(points: Partial<Corners>): Corners | null {
  const { topLeftCorner, topRightCorner, bottomLeftCorner, bottomRightCorner } = points;
  if (!topLeftCorner || !topRightCorner || !bottomLeftCorner || !bottomRightCorner) return null;
  return { topLeftCorner, topRightCorner, bottomLeftCorner, bottomRightCorner };
}

/** The corners of the largest outline on the canvas, or null when none is found (as jscanify finds it). */
export function findPaperCorners(
  cv: OpenCv,
  readCorners: CornerReader,
  canvas: HTMLCanvasElement,
): Corners | null {
  return withMats((keep) => {
    const image = keep(cv.imread(canvas));
    const edges = keep(new cv.Mat());
    cv.Canny(image, edges, 50, 200);
    const blurred = keep(new cv.Mat());
    cv.GaussianBlur(edges, blurred, new cv.Size(3, 3), 0, 0, cv.BORDER_DEFAULT);
    const thresholded = keep(new cv.Mat());
    cv.threshold(blurred, thresholded, 0, 255, cv.THRESH_OTSU);
    const contours = keep(new cv.MatVector());
    const hierarchy = keep(new cv.Mat());
    cv.findContours(thresholded, contours, hierarchy, cv.RETR_CCOMP, cv.CHAIN_APPROX_SIMPLE);
    let largest: CvMat | null = null;
    let largestArea = 0;
    for (let index = 0; index < contours.size(); index++) {
      // Each read from the vector is a new Mat of its own.
      const contour = keep(contours.get(index));
      const area = cv.contourArea(contour);
      if (area > largestArea) {
        largestArea = area;
        largest = contour;
      }
    }
    return largest ? complete(readCorners(largest)) : null;
  });
}

/** The quadrilateral at `corners` straightened onto a new canvas of the given size. */
export function cutPaper(
  cv: OpenCv,
  canvas: HTMLCanvasElement,
  width: number,
  height: number,
  corners: Corners,
): HTMLCanvasElement {
  const { topLeftCorner: tl, topRightCorner: tr, bottomLeftCorner: bl, bottomRightCorner: br } = corners;
  const target = document.createElement('canvas');
  withMats((keep) => {
    const image = keep(cv.imread(canvas));
    const straightened = keep(new cv.Mat());
    const from = keep(cv.matFromArray(4, 1, cv.CV_32FC2, [tl.x, tl.y, tr.x, tr.y, bl.x, bl.y, br.x, br.y]));
    const to = keep(cv.matFromArray(4, 1, cv.CV_32FC2, [0, 0, width, 0, 0, height, width, height]));
    const transform = keep(cv.getPerspectiveTransform(from, to));
    cv.warpPerspective(
      image,
      straightened,
      transform,
      new cv.Size(width, height),
      cv.INTER_LINEAR,
      cv.BORDER_CONSTANT,
      new cv.Scalar(),
    );
    cv.imshow(target, straightened);
  });
  return target;
}
