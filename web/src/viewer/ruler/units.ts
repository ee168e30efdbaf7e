// Real-world units and how much of each one PDF point (1/72 inch) is.

const METRE_PER_POINT = 0.0254 / 72;

export const UNIT_SIZE = {
  m: METRE_PER_POINT,
  cm: METRE_PER_POINT * 100,
  mm: METRE_PER_POINT * 1000,
  km: METRE_PER_POINT / 1000,
  ft: METRE_PER_POINT / 0.3048,
  in: 1 / 72,
  yd: METRE_PER_POINT / 0.9144,
  mi: METRE_PER_POINT / 1609.344,
} as const;

export type Unit = keyof typeof UNIT_SIZE;

export const UNITS = Object.keys(UNIT_SIZE) as Unit[];

export const UNIT_LABELS: Record<Unit, string> = {
  m: 'Meters (m)',
  cm: 'Centimeters (cm)',
  mm: 'Millimeters (mm)',
  km: 'Kilometers (km)',
  ft: 'Feet (ft)',
  in: 'Inches (in)',
  yd: 'Yards (yd)',
  mi: 'Miles (mi)',
};

export function isUnit(value: string): value is Unit {
  return Object.prototype.hasOwnProperty.call(UNIT_SIZE, value);
}

export function isImperial(unit: Unit): boolean {
  return unit === 'ft' || unit === 'in' || unit === 'yd' || unit === 'mi';
}
