import { ownEntry } from './lookup';
import { plainParameters, type Parameters } from './params';

/** Passwords and PINs: kept sealed in storage, written as "" in exports, never logged. */
const SECRET_TEXTS: Readonly<Record<string, readonly string[]>> = {
  addPassword: ['password', 'ownerPassword'],
  removePassword: ['password'],
  certSign: ['password'],
};

/** Private keys and certificate stores: never exported. */
const SECRET_FILES: Readonly<Record<string, readonly string[]>> = {
  certSign: ['p12File', 'privateKeyFile', 'jksFile'],
};

export function secretTextKeys(operation: string): readonly string[] {
  return ownEntry(SECRET_TEXTS, operation) ?? [];
}

export function secretFileKeys(operation: string): readonly string[] {
  return ownEntry(SECRET_FILES, operation) ?? [];
}

function holdsFile(value: unknown): boolean {
  if (typeof Blob !== 'undefined' && value instanceof Blob) return true;
  if (Array.isArray(value)) return value.some(holdsFile);
  if (value !== null && typeof value === 'object') return Object.values(value as Parameters).some(holdsFile);
  return false;
}

/**
 * A step's parameters as they may leave the computer: secret texts blanked,
 * key files and every other file-valued parameter left out (a file cannot be
 * written as JSON, and an empty object in its place would break the import).
 */
export function exportableParameters(operation: string, parameters: unknown): Parameters {
  const copy = plainParameters(parameters);
  for (const key of secretFileKeys(operation)) delete copy[key];
  for (const key of Object.keys(copy)) if (holdsFile(copy[key])) delete copy[key];
  for (const key of secretTextKeys(operation)) if (key in copy) copy[key] = '';
  return copy;
}
