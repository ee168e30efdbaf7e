// Scales and measurements kept per file for the browser session. A map never blocks
// measuring: unreadable data is dropped, a full storage keeps only the entry written.

export const SCALES_KEY = 'tarnwell_scales';
export const MEASUREMENTS_KEY = 'tarnwell_measurements';
export const CALIBRATION_UNIT_KEY = 'tarnwell_calibration_last_unit';

const LIMIT = 50;
const KEEP = 40;

type StoredMap<T> = Record<string, T>;

export function readMap<T>(storage: Storage, key: string): StoredMap<T> {
  try {
    const text = storage.getItem(key);
    if (!text) return {};
    const parsed: unknown = JSON.parse(text);
    if (parsed && typeof parsed === 'object' && !Array.isArray(parsed)) return parsed as StoredMap<T>;
  } catch {
    // Unreadable: discarded below.
  }
  try {
    storage.removeItem(key);
  } catch {
    // Nothing more to do: the map simply starts empty.
  }
  return {};
}

export function readEntry<T>(storage: Storage, key: string, fileId: string): T | undefined {
  return readMap<T>(storage, key)[fileId];
}

/** Writes one file's entry as the newest; beyond 50 entries only the newest 40 stay. */
export function writeEntry<T>(storage: Storage, key: string, fileId: string, value: T | undefined): void {
  const map = readMap<T>(storage, key);
  delete map[fileId];
  if (value !== undefined) map[fileId] = value;
  let entries = Object.entries(map);
  if (entries.length > LIMIT) entries = entries.slice(entries.length - KEEP);
  try {
    storage.setItem(key, JSON.stringify(Object.fromEntries(entries)));
  } catch {
    try {
      storage.setItem(key, JSON.stringify(value === undefined ? {} : { [fileId]: value }));
    } catch (error) {
      console.warn('[Measurement] Could not store measurements', error);
    }
  }
}
