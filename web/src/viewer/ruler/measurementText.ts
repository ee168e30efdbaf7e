// The text a measurement carries: its scaled length when a scale applies, its length on
// paper, and its angle.
import { angleLabel, physicalLabel, scaledLabel } from './labels';
import type { ViewportScale } from './pdfScales';
import { scaleForLine } from './pdfScales';
import type { RulerPoint } from './rulerStore';
import type { Scale } from './scale';

export interface MeasurementText {
  scaled: string | null;
  physical: string;
  angle: string;
}

export function measurementText(
  start: RulerPoint,
  end: RulerPoint,
  pdfScales: readonly ViewportScale[][],
  userScale: Scale | null,
): MeasurementText {
  const points = Math.hypot(end.x - start.x, end.y - start.y);
  const scale = scaleForLine(pdfScales[start.pageIndex], start, end, userScale);
  return {
    scaled: scale ? scaledLabel(points, scale) : null,
    physical: physicalLabel(points),
    angle: angleLabel(end.x - start.x, end.y - start.y),
  };
}

/** A label's width without measuring text: the overlap test needs only an estimate. */
export function estimatedLabelWidth(lines: readonly string[]): number {
  return Math.max(...lines.map((line) => line.length)) * 6.5 + 12;
}
