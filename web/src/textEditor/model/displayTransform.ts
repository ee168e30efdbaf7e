import type { Matrix, Point } from './geometry';

export interface Box {
  left: number;
  bottom: number;
  right: number;
  top: number;
}

/** The plain record of a display transform, as handed to the interface. */
export interface DisplayTransformData extends Matrix {
  cropLeft: number;
  cropBottom: number;
  cropWidth: number;
  cropHeight: number;
  rotate: number;
  displayWidth: number;
  displayHeight: number;
}

/** Zero without a sign: a stored -0 would print and compare as a different value. */
const unsigned = (value: number): number => (Object.is(value, -0) ? 0 : value);

/** Maps a page's user space to display space: origin at the bottom left of the visible box after rotation, y up. */
export class DisplayTransform implements DisplayTransformData {
  readonly a: number;
  readonly b: number;
  readonly c: number;
  readonly d: number;
  readonly e: number;
  readonly f: number;
  readonly cropLeft: number;
  readonly cropBottom: number;
  readonly cropWidth: number;
  readonly cropHeight: number;
  readonly rotate: number;
  readonly displayWidth: number;
  readonly displayHeight: number;

  constructor(data: DisplayTransformData) {
    this.a = unsigned(data.a);
    this.b = unsigned(data.b);
    this.c = unsigned(data.c);
    this.d = unsigned(data.d);
    this.e = unsigned(data.e);
    this.f = unsigned(data.f);
    this.cropLeft = data.cropLeft;
    this.cropBottom = data.cropBottom;
    this.cropWidth = data.cropWidth;
    this.cropHeight = data.cropHeight;
    this.rotate = data.rotate;
    this.displayWidth = data.displayWidth;
    this.displayHeight = data.displayHeight;
  }

  /** Builds the transform for a visible box and a rotation in quarter turns clockwise. */
  static forBox(box: Box, rotation: number): DisplayTransform {
    const rotate = ((Math.trunc(rotation) % 4) + 4) % 4;
    const L = box.left;
    const B = box.bottom;
    const W = box.right - box.left;
    const H = box.top - box.bottom;
    const [a, b, c, d, e, f] =
      rotate === 1
        ? [0, -1, 1, 0, -B, W + L]
        : rotate === 2
          ? [-1, 0, 0, -1, W + L, H + B]
          : rotate === 3
            ? [0, 1, -1, 0, H + B, -L]
            : [1, 0, 0, 1, -L, -B];
    const quarter = rotate % 2 === 1;
    return new DisplayTransform({
      a,
      b,
      c,
      d,
      e,
      f,
      cropLeft: L,
      cropBottom: B,
      cropWidth: W,
      cropHeight: H,
      rotate,
      displayWidth: quarter ? H : W,
      displayHeight: quarter ? W : H,
    });
  }

  static identity(width: number, height: number): DisplayTransform {
    return DisplayTransform.forBox({ left: 0, bottom: 0, right: width, top: height }, 0);
  }

  static fromData(data: DisplayTransformData): DisplayTransform {
    return new DisplayTransform(data);
  }

  get isIdentity(): boolean {
    return this.a === 1 && this.b === 0 && this.c === 0 && this.d === 1 && this.e === 0 && this.f === 0;
  }

  apply(x: number, y: number): Point {
    return { x: this.a * x + this.c * y + this.e, y: this.b * x + this.d * y + this.f };
  }

  invert(x: number, y: number): Point {
    const det = this.a * this.d - this.b * this.c;
    if (det === 0 || !Number.isFinite(det)) return { x, y };
    const dx = x - this.e;
    const dy = y - this.f;
    return { x: (this.d * dx - this.c * dy) / det, y: (this.a * dy - this.b * dx) / det };
  }

  applyVector(x: number, y: number): Point {
    return { x: this.a * x + this.c * y, y: this.b * x + this.d * y };
  }

  invertVector(x: number, y: number): Point {
    const det = this.a * this.d - this.b * this.c;
    if (det === 0 || !Number.isFinite(det)) return { x, y };
    return { x: (this.d * x - this.c * y) / det, y: (this.a * y - this.b * x) / det };
  }

  toData(): DisplayTransformData {
    const {
      a,
      b,
      c,
      d,
      e,
      f,
      cropLeft,
      cropBottom,
      cropWidth,
      cropHeight,
      rotate,
      displayWidth,
      displayHeight,
    } = this;
    return {
      a,
      b,
      c,
      d,
      e,
      f,
      cropLeft,
      cropBottom,
      cropWidth,
      cropHeight,
      rotate,
      displayWidth,
      displayHeight,
    };
  }
}

/** Normalises a box (min/max); none when not finite or empty. */
export function normaliseBox(left: number, bottom: number, right: number, top: number): Box | null {
  const box = {
    left: Math.min(left, right),
    right: Math.max(left, right),
    bottom: Math.min(bottom, top),
    top: Math.max(bottom, top),
  };
  if (![box.left, box.right, box.bottom, box.top].every(Number.isFinite)) return null;
  if (box.right - box.left <= 0 || box.top - box.bottom <= 0) return null;
  return box;
}

export function intersectBoxes(p: Box, q: Box): Box | null {
  const left = Math.max(p.left, q.left);
  const bottom = Math.max(p.bottom, q.bottom);
  const right = Math.min(p.right, q.right);
  const top = Math.min(p.top, q.top);
  if (right <= left || top <= bottom) return null;
  return normaliseBox(left, bottom, right, top);
}
