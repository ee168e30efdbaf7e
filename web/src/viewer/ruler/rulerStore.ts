// The ruler's state for the shown file: whether it measures or calibrates, the pending
// start, the measurements and the user's scale. Measurements and scales outlive a file
// switch for the browser session; one store serves every page's overlay.
import { useSyncExternalStore } from 'react';

import type { ViewportScale } from './pdfScales';
import type { Scale } from './scale';
import { CALIBRATION_UNIT_KEY, MEASUREMENTS_KEY, readEntry, SCALES_KEY, writeEntry } from './storage';
import { isUnit, type Unit } from './units';

export interface RulerPoint {
  pageIndex: number;
  x: number;
  y: number;
}

export interface Measurement {
  id: string;
  start: RulerPoint;
  end: RulerPoint;
}

export type LabelMode = 'hide-small' | 'show-all' | 'hide-all';
const LABEL_MODES: LabelMode[] = ['hide-small', 'show-all', 'hide-all'];

export interface RulerState {
  active: boolean;
  calibrating: boolean;
  labelMode: LabelMode;
  start: RulerPoint | null;
  pointer: RulerPoint | null;
  fileId: string | null;
  measurements: Measurement[];
  userScale: Scale | null;
  pdfScales: ViewportScale[][];
  /** The PDF length of the line just measured for calibration, waiting for its real length. */
  calibrationDistance: number | null;
  /** Alt is held: clicks reach what lies under the ruler (labels, links). */
  passThrough: boolean;
}

const initial: RulerState = {
  active: false,
  calibrating: false,
  labelMode: 'hide-small',
  start: null,
  pointer: null,
  fileId: null,
  measurements: [],
  userScale: null,
  pdfScales: [],
  calibrationDistance: null,
  passThrough: false,
};

function validScale(value: unknown): Scale | null {
  if (!value || typeof value !== 'object') return null;
  const { factor, ratio, unit } = value as Partial<Scale>;
  if (typeof factor !== 'number' || !(factor > 0) || typeof unit !== 'string' || !isUnit(unit)) return null;
  return { factor, ratio: typeof ratio === 'number' && ratio > 0 ? ratio : null, unit };
}

function validPoint(value: unknown): value is RulerPoint {
  const point = value as Partial<RulerPoint> | null;
  return !!point && Number.isInteger(point.pageIndex) && Number.isFinite(point.x) && Number.isFinite(point.y);
}

function validMeasurements(value: unknown): Measurement[] {
  if (!Array.isArray(value)) return [];
  return value.filter(
    (entry): entry is Measurement =>
      !!entry &&
      typeof (entry as Measurement).id === 'string' &&
      validPoint((entry as Measurement).start) &&
      validPoint((entry as Measurement).end),
  );
}

export class RulerStore {
  private state: RulerState = initial;
  private readonly listeners = new Set<() => void>();
  private counter = 0;

  constructor(
    private readonly session: () => Storage | null = () => safeStorage('sessionStorage'),
    private readonly local: () => Storage | null = () => safeStorage('localStorage'),
    private readonly now: () => number = Date.now,
  ) {}

  getState = (): RulerState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  private set(partial: Partial<RulerState>): void {
    this.state = { ...this.state, ...partial };
    for (const listener of this.listeners) listener();
  }

  /** The shown file changed: its own measurements and scale come back. */
  showFile(fileId: string | null): void {
    if (fileId === this.state.fileId) return;
    const storage = this.session();
    const measurements =
      fileId && storage ? validMeasurements(readEntry(storage, MEASUREMENTS_KEY, fileId)) : [];
    const userScale = fileId && storage ? validScale(readEntry(storage, SCALES_KEY, fileId)) : null;
    this.set({
      fileId,
      measurements,
      userScale,
      pdfScales: [],
      start: null,
      pointer: null,
      calibrationDistance: null,
    });
  }

  setPdfScales(pdfScales: ViewportScale[][]): void {
    this.set({ pdfScales });
  }

  setActive(active: boolean): void {
    if (active === this.state.active) return;
    this.set({ active, calibrating: false, start: null, pointer: null });
  }

  startCalibration(): void {
    this.set({ active: true, calibrating: true, start: null, pointer: null, calibrationDistance: null });
  }

  stopCalibration(): void {
    this.set({ calibrating: false, start: null, pointer: null, calibrationDistance: null });
  }

  /** A click on a page: the first sets the start, the second on the same page ends the line. */
  click(point: RulerPoint): void {
    const { start } = this.state;
    if (!start) {
      this.set({ start: point, pointer: point });
      return;
    }
    if (start.pageIndex !== point.pageIndex) {
      this.set({ start: null, pointer: null });
      return;
    }
    if (this.state.calibrating) {
      const distance = Math.hypot(point.x - start.x, point.y - start.y);
      this.set({ start: null, pointer: null, calibrationDistance: distance });
      return;
    }
    const measurement: Measurement = {
      id: `ruler-${this.now().toString(36)}-${(this.counter++).toString(36)}`,
      start,
      end: point,
    };
    this.set({ start: null, pointer: null });
    this.setMeasurements([...this.state.measurements, measurement]);
  }

  movePointer(point: RulerPoint | null): void {
    if (this.state.start) this.set({ pointer: point });
  }

  cancelPending(): void {
    if (this.state.start) this.set({ start: null, pointer: null });
  }

  setPassThrough(passThrough: boolean): void {
    if (passThrough !== this.state.passThrough) this.set({ passThrough });
  }

  cycleLabelMode(): void {
    const next = LABEL_MODES[(LABEL_MODES.indexOf(this.state.labelMode) + 1) % LABEL_MODES.length]!;
    this.set({ labelMode: next });
  }

  remove(id: string): void {
    this.setMeasurements(this.state.measurements.filter((measurement) => measurement.id !== id));
  }

  clear(): void {
    this.setMeasurements([]);
  }

  setMeasurements(measurements: Measurement[]): void {
    this.set({ measurements });
    const storage = this.session();
    if (storage && this.state.fileId) writeEntry(storage, MEASUREMENTS_KEY, this.state.fileId, measurements);
  }

  setUserScale(userScale: Scale | null): void {
    this.set({ userScale });
    const storage = this.session();
    if (storage && this.state.fileId)
      writeEntry(storage, SCALES_KEY, this.state.fileId, userScale ?? undefined);
  }

  applyCalibration(scale: Scale): void {
    this.setUserScale(scale);
    try {
      this.local()?.setItem(CALIBRATION_UNIT_KEY, scale.unit);
    } catch {
      // The remembered unit is a convenience only.
    }
    this.stopCalibration();
  }

  lastCalibrationUnit(): Unit | null {
    try {
      const unit = this.local()?.getItem(CALIBRATION_UNIT_KEY) ?? null;
      return unit && isUnit(unit) ? unit : null;
    } catch {
      return null;
    }
  }
}

function safeStorage(name: 'sessionStorage' | 'localStorage'): Storage | null {
  try {
    return typeof window === 'undefined' ? null : window[name];
  } catch {
    return null;
  }
}

export const rulerStore = new RulerStore();

export function useRulerState(): RulerState {
  return useSyncExternalStore(rulerStore.subscribe, rulerStore.getState);
}
