import type { TextRun } from '../model/types';

export interface Rotation {
  cos: number;
  sin: number;
}

/** The rotation of a run's text, from its matrix; null when upright. */
export function runRotation(run: Pick<TextRun, 'matrix'>): Rotation | null {
  const { a, b, c, d } = run.matrix;
  const s = Math.hypot(a, b);
  if (s === 0) return null;
  if (Math.abs(b / s) < 0.0001 && a > 0 && a * d - b * c >= 0) return null;
  return { cos: a / s, sin: b / s };
}

/** The text direction of a page rotation in quarter turns. */
export function pageRotation(quarterTurns: number): Rotation | null {
  switch (quarterTurns & 3) {
    case 1:
      return { cos: 0, sin: 1 };
    case 2:
      return { cos: -1, sin: 0 };
    case 3:
      return { cos: 0, sin: -1 };
    default:
      return null;
  }
}

export interface Origin {
  x: number;
  y: number;
}

/** Where each of `count` lines of a run starts: its slots' origins, then one step further each. */
export function lineOrigins(run: TextRun, count: number, lineHeight: number): Origin[] {
  const slots = run.paragraphLineSlots;
  const rotation = runRotation(run) ?? { cos: 1, sin: 0 };
  const origins: Origin[] = [];
  const last = slots[slots.length - 1];
  const previous = slots[slots.length - 2];
  const step =
    last && previous
      ? Math.hypot(previous.matrixE - last.matrixE, previous.baselineY - last.baselineY)
      : lineHeight;
  let base: Origin = last ? { x: last.matrixE, y: last.baselineY } : { x: run.matrix.e, y: run.matrix.f };
  for (let i = 0; i < count; i += 1) {
    const slot = slots[i];
    if (slot) {
      origins.push({ x: slot.matrixE, y: slot.baselineY });
      continue;
    }
    if (i > 0 || slots.length > 0)
      base = { x: base.x + step * rotation.sin, y: base.y - step * rotation.cos };
    origins.push({ ...base });
  }
  return origins;
}
