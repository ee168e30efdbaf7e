// The texts of a measurement: the physical length on paper, the scaled real length and
// the angle, with as many decimals as the size of the number deserves.
import type { Scale } from './scale';
import { isImperial, UNIT_SIZE } from './units';

export function decimalsFor(value: number): number {
  const size = Math.abs(value);
  if (size >= 1_000_000) return 0;
  if (size >= 1_000) return 2;
  if (size >= 0.1) return 3;
  if (size >= 0.01) return 4;
  if (size >= 0.001) return 5;
  return 6;
}

const byMagnitude = (value: number) => value.toFixed(decimalsFor(value));

/** Paper length: mm below 100 mm, cm below 1,000 mm, else m. */
export function physicalLabel(points: number): string {
  const mm = points * UNIT_SIZE.mm;
  if (mm < 100) return `${mm.toFixed(1)} mm`;
  if (mm < 1000) return `${(mm / 10).toFixed(1)} cm`;
  return `${(mm / 1000).toFixed(2)} m`;
}

export function scaledValue(points: number, scale: Scale): number {
  return points * scale.factor;
}

/** The real length in the scale's unit; imperial lengths below a foot in inches. */
export function scaledLabel(points: number, scale: Scale): string {
  const value = scaledValue(points, scale);
  if (isImperial(scale.unit)) {
    const inches = (value * UNIT_SIZE.in) / UNIT_SIZE[scale.unit];
    if (inches < 12) return `${inches.toFixed(2)} in`;
    const feet = (value * UNIT_SIZE.ft) / UNIT_SIZE[scale.unit];
    return `${byMagnitude(feet)} ft`;
  }
  return `${byMagnitude(value)} ${scale.unit}`;
}

export function angleLabel(dx: number, dy: number): string {
  return `∠ ${((Math.atan2(dy, dx) * 180) / Math.PI).toFixed(1)}°`;
}

export interface LabelBox {
  id: string;
  length: number;
  left: number;
  top: number;
  width: number;
  height: number;
}

const GAP = 6;

/** Longer lines place their labels first; a label within 6 px of a placed one is hidden. */
export function visibleLabels(boxes: readonly LabelBox[]): Set<string> {
  const placed: LabelBox[] = [];
  for (const box of [...boxes].sort((a, b) => b.length - a.length)) {
    const clashes = placed.some(
      (other) =>
        box.left <= other.left + other.width + GAP &&
        other.left <= box.left + box.width + GAP &&
        box.top <= other.top + other.height + GAP &&
        other.top <= box.top + box.height + GAP,
    );
    if (!clashes) placed.push(box);
  }
  return new Set(placed.map((box) => box.id));
}

/** An idle label is drawn only on a line long enough to carry it. */
export function longEnoughForLabel(lineLength: number, labelWidth: number): boolean {
  return lineLength >= Math.max(88, labelWidth + 24);
}
