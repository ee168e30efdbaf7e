// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';

import { cutPaper, findPaperCorners, type CvMat, type OpenCv } from './paperCut';
import type { Corners } from './scanning';

const CORNERS: Corners = {
  topLeftCorner: { x: 10, y: 10 },
  topRightCorner: { x: 90, y: 12 },
  bottomLeftCorner: { x: 8, y: 120 },
  bottomRightCorner: { x: 92, y: 118 },
};

/** A stand-in OpenCV that counts the Mats made and freed; `fail` makes one step throw. */
function fakeCv(areas: number[], fail?: 'contourArea' | 'warpPerspective') {
  const live = new Set<object>();
  let made = 0;
  const mat = (label: string): CvMat & { label: string } => {
    const handle = {
      label,
      delete: () => {
        if (!live.delete(handle)) throw new Error(`${label} freed twice`);
      },
    };
    live.add(handle);
    made++;
    return handle;
  };
  const cv: OpenCv = {
    Mat: function Mat() {
      return mat('mat');
    } as unknown as OpenCv['Mat'],
    MatVector: function MatVector() {
      return { ...mat('vector'), size: () => areas.length, get: (index: number) => mat(`contour ${index}`) };
    } as unknown as OpenCv['MatVector'],
    Size: function Size() {} as unknown as OpenCv['Size'],
    Scalar: function Scalar() {} as unknown as OpenCv['Scalar'],
    imread: () => mat('image'),
    imshow: () => undefined,
    Canny: () => undefined,
    GaussianBlur: () => undefined,
    threshold: () => undefined,
    findContours: () => undefined,
    contourArea: (contour) => {
      if (fail === 'contourArea') throw new Error('engine failure');
      return areas[Number((contour as unknown as { label: string }).label.split(' ')[1])]!;
    },
    matFromArray: () => mat('points'),
    getPerspectiveTransform: () => mat('transform'),
    warpPerspective: () => {
      if (fail === 'warpPerspective') throw new Error('engine failure');
    },
    BORDER_DEFAULT: 4,
    BORDER_CONSTANT: 0,
    THRESH_OTSU: 8,
    RETR_CCOMP: 2,
    CHAIN_APPROX_SIMPLE: 2,
    CV_32FC2: 13,
    INTER_LINEAR: 1,
  };
  return { cv, live, made: () => made };
}

const canvas = () => document.createElement('canvas');

describe('OpenCV memory per frame and capture', () => {
  it.each([
    ['no outline', [], null],
    ['one outline', [50], 'contour 0'],
    // The largest of many is read; every other contour read from the vector is freed as well.
    ['many outlines', [5, 80, 20, 3], 'contour 1'],
  ])('finding corners with %s frees every Mat', (_case, areas, expected) => {
    const { cv, live, made } = fakeCv(areas);
    const read: string[] = [];
    const corners = findPaperCorners(
      cv,
      (contour) => {
        read.push((contour as unknown as { label: string }).label);
        return CORNERS;
      },
      canvas(),
    );
    expect(corners).toEqual(expected ? CORNERS : null);
    expect(read).toEqual(expected ? [expected] : []);
    expect(made()).toBe(6 + areas.length);
    expect(live.size).toBe(0);
  });

  it('an outline missing a corner gives no corners and leaks nothing', () => {
    const { cv, live } = fakeCv([40]);
    const three: Partial<Corners> = { ...CORNERS, topLeftCorner: undefined };
    expect(findPaperCorners(cv, () => three, canvas())).toBeNull();
    expect(live.size).toBe(0);
  });

  it('a cut-out frees the image, its result, both point lists and the transform', () => {
    const { cv, live, made } = fakeCv([]);
    expect(cutPaper(cv, canvas(), 80, 110, CORNERS).tagName).toBe('CANVAS');
    expect(made()).toBe(5);
    expect(live.size).toBe(0);
  });

  it.each([
    [
      'finding corners',
      () => fakeCv([1, 2], 'contourArea'),
      (cv: OpenCv) => findPaperCorners(cv, () => CORNERS, canvas()),
    ],
    [
      'cutting out',
      () => fakeCv([], 'warpPerspective'),
      (cv: OpenCv) => cutPaper(cv, canvas(), 80, 110, CORNERS),
    ],
  ])('an engine failure while %s still frees what was made', (_case, setUp, work) => {
    const { cv, live, made } = setUp();
    expect(() => work(cv)).toThrow('engine failure');
    expect(made()).toBeGreaterThan(0);
    expect(live.size).toBe(0);
  });
});
