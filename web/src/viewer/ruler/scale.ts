// A drawing scale: how many real units one PDF point stands for.
import { isUnit, UNIT_SIZE, type Unit } from './units';

export interface Scale {
  /** Real units per PDF point. */
  factor: number;
  /** factor / unit size, or null when not known. */
  ratio: number | null;
  unit: Unit;
}

export const PRESET_RATIOS = [5, 10, 20, 50, 100, 150] as const;

export function scaleFromRatio(ratio: number, unit: string): Scale {
  if (!Number.isFinite(ratio) || ratio <= 0) throw new Error(`Invalid scale ratio: ${ratio}`);
  if (!isUnit(unit)) throw new Error(`Unsupported unit: ${unit}`);
  return { factor: UNIT_SIZE[unit] * ratio, ratio, unit };
}

/** An integer, or at most two decimals without trailing zeros. */
export function formatRatio(ratio: number): string {
  return Number.isInteger(ratio) ? String(ratio) : String(Number(ratio.toFixed(2)));
}

export function formatScale(scale: Scale): string {
  return scale.ratio === null ? `(${scale.unit})` : `1:${formatRatio(scale.ratio)} (${scale.unit})`;
}

/** The scale at which a line of `pdfDistance` points measures `realDistance` units. */
export function calibrate(pdfDistance: number, realDistance: number, unit: string): Scale {
  if (!Number.isFinite(pdfDistance) || pdfDistance <= 0)
    throw new Error('Invalid PDF distance (must be positive)');
  if (!Number.isFinite(realDistance) || realDistance <= 0)
    throw new Error('Invalid real-world distance (must be positive)');
  if (!isUnit(unit)) throw new Error(`Unsupported unit: ${unit}`);
  const factor = realDistance / pdfDistance;
  return { factor, ratio: factor / UNIT_SIZE[unit], unit };
}
