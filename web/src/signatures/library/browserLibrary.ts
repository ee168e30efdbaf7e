// The library kept in this browser's local storage.
import type { SavedSignature } from '../types';

export const SIGNATURES_KEY = 'tarnwell:saved-signatures:v1';
export const DEFAULT_SIGNATURE_KEY = 'tarnwell:sign:default-signature-id';

function storage(): Storage | null {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
}

function isEntry(value: unknown): value is SavedSignature {
  const entry = value as SavedSignature | null;
  return !!entry && typeof entry.id === 'string' && typeof entry.type === 'string';
}

export function readBrowserSignatures(): SavedSignature[] {
  const text = storage()?.getItem(SIGNATURES_KEY);
  if (!text) return [];
  try {
    const parsed: unknown = JSON.parse(text);
    return Array.isArray(parsed) ? parsed.filter(isEntry) : [];
  } catch {
    return [];
  }
}

export function writeBrowserSignatures(entries: readonly SavedSignature[]): void {
  const store = storage();
  if (!store) throw new Error('Browser storage is unavailable');
  if (entries.length === 0) store.removeItem(SIGNATURES_KEY);
  else store.setItem(SIGNATURES_KEY, JSON.stringify(entries));
}

export function readDefaultSignatureId(): string | null {
  return storage()?.getItem(DEFAULT_SIGNATURE_KEY) ?? null;
}

export function writeDefaultSignatureId(id: string | null): void {
  const store = storage();
  if (!store) return;
  if (id) store.setItem(DEFAULT_SIGNATURE_KEY, id);
  else store.removeItem(DEFAULT_SIGNATURE_KEY);
}
