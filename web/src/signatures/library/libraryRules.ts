// The rules of the personal signature library, kept apart from where it is stored.
import type { SavedSignature, SignatureScope } from '../types';

export const SERVER_LIMIT = 20;
export const BROWSER_LIMIT = 10;
export const DEFAULT_LABEL = 'Signature';

export type NewSignature = Omit<SavedSignature, 'id' | 'label' | 'scope' | 'createdAt' | 'updatedAt'> & {
  label?: string;
  scope?: SignatureScope;
};

export type LibraryRefusal = 'invalid' | 'limit';

/** Shared signatures belong to everyone; only the user's own count against the limit. */
export function ownCount(entries: readonly SavedSignature[]): number {
  return entries.filter((entry) => entry.scope !== 'shared').length;
}

export function limitFor(serverStorage: boolean): number {
  return serverStorage ? SERVER_LIMIT : BROWSER_LIMIT;
}

/** Why an entry cannot be added, or null. */
export function refusalFor(
  entry: NewSignature,
  entries: readonly SavedSignature[],
  serverStorage: boolean,
): LibraryRefusal | null {
  if (entry.type === 'text' ? !entry.signerName?.trim() : !entry.dataUrl) return 'invalid';
  if (entry.scope !== 'shared' && ownCount(entries) >= limitFor(serverStorage)) return 'limit';
  return null;
}

/** A label no other entry has (compared without case): "Signature", then "Signature 2", "Signature 3"… */
export function uniqueLabel(wanted: string, entries: readonly SavedSignature[], ignoreId?: string): string {
  const base = wanted.trim() || DEFAULT_LABEL;
  const taken = new Set(
    entries.filter((entry) => entry.id !== ignoreId).map((entry) => entry.label.toLocaleLowerCase()),
  );
  if (!taken.has(base.toLocaleLowerCase())) return base;
  for (let number = 2; ; number++) {
    const candidate = `${base} ${number}`;
    if (!taken.has(candidate.toLocaleLowerCase())) return candidate;
  }
}

/** The new entry as stored: an id, the unique trimmed label, its scope and both times. */
export function completeEntry(
  entry: NewSignature,
  entries: readonly SavedSignature[],
  serverStorage: boolean,
  now: number,
  id: string,
): SavedSignature {
  return {
    ...entry,
    id,
    label: uniqueLabel(entry.label ?? DEFAULT_LABEL, entries),
    scope: entry.scope ?? (serverStorage ? 'personal' : 'localStorage'),
    createdAt: now,
    updatedAt: now,
  };
}

/** First letter of the first word and, with two or more words, of the last; upper case. */
export function initialsOf(name: string): string {
  const words = name.trim().split(/\s+/).filter(Boolean);
  if (words.length === 0) return '';
  const first = [...words[0]!][0] ?? '';
  const last = words.length > 1 ? ([...words[words.length - 1]!][0] ?? '') : '';
  return (first + last).toLocaleUpperCase();
}

/** Free slots left for own signatures. */
export function freeSlots(entries: readonly SavedSignature[], serverStorage: boolean): number {
  return Math.max(0, limitFor(serverStorage) - ownCount(entries));
}

/** Own entries with the default first, then the shared ones apart. */
export function arrangeEntries(
  entries: readonly SavedSignature[],
  defaultId: string | null,
): { own: SavedSignature[]; shared: SavedSignature[] } {
  const own = entries.filter((entry) => entry.scope !== 'shared');
  const index = own.findIndex((entry) => entry.id === defaultId);
  if (index > 0) own.unshift(...own.splice(index, 1));
  return { own, shared: entries.filter((entry) => entry.scope === 'shared') };
}

/** Browser storage keeps the newest first and replaces an entry of the same id. */
export function insertNewestFirst(
  entries: readonly SavedSignature[],
  entry: SavedSignature,
): SavedSignature[] {
  return [entry, ...entries.filter((existing) => existing.id !== entry.id)];
}
