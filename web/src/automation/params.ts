/**
 * Step parameters are data: copies keep own properties only, and never the
 * names that reach an object's prototype, so a crafted file cannot change
 * how every object in the page behaves.
 */
const FORBIDDEN_KEYS = new Set(['__proto__', 'constructor', 'prototype']);

export type Parameters = Record<string, unknown>;

function isKept(value: unknown): boolean {
  return typeof value !== 'function' && typeof value !== 'symbol' && value !== undefined;
}

function isOpaqueValue(value: object): boolean {
  return (typeof Blob !== 'undefined' && value instanceof Blob) || value instanceof Date;
}

/** A deep copy of plain data; Blob and Date values are kept as they are. */
export function plainCopy(value: unknown): unknown {
  if (value === null || typeof value !== 'object') return value;
  if (isOpaqueValue(value)) return value;
  if (Array.isArray(value)) return value.map((item) => (isKept(item) ? plainCopy(item) : null));
  const copy: Parameters = {};
  for (const key of Object.keys(value)) {
    if (FORBIDDEN_KEYS.has(key)) continue;
    const item = (value as Parameters)[key];
    if (isKept(item)) copy[key] = plainCopy(item);
  }
  return copy;
}

/** Parameters as plain data; anything but an object reads as none. */
export function plainParameters(value: unknown): Parameters {
  if (value === null || typeof value !== 'object' || Array.isArray(value)) return {};
  if (isOpaqueValue(value)) return {};
  return plainCopy(value) as Parameters;
}

/** The defaults with the given values over them, as a fresh object (shallow). */
export function overlayParameters(defaults: unknown, values: unknown): Parameters {
  const result: Parameters = {};
  for (const source of [defaults, values]) {
    if (source === null || typeof source !== 'object') continue;
    for (const key of Object.keys(source)) {
      if (!FORBIDDEN_KEYS.has(key)) result[key] = (source as Parameters)[key];
    }
  }
  return result;
}
