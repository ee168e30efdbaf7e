export const FAVORITES_KEY = 'tarnwellpdf.favoriteTools';

/** The stored favourites in marking order; anything unreadable counts as none. */
export function readFavorites(storage: Storage | null): string[] {
  try {
    const parsed: unknown = JSON.parse(storage?.getItem(FAVORITES_KEY) ?? '[]');
    return Array.isArray(parsed) ? parsed.filter((id): id is string => typeof id === 'string') : [];
  } catch {
    return [];
  }
}

export function toggledFavorites(current: readonly string[], id: string): string[] {
  return current.includes(id) ? current.filter((existing) => existing !== id) : [...current, id];
}

export function writeFavorites(storage: Storage | null, ids: readonly string[]): void {
  try {
    storage?.setItem(FAVORITES_KEY, JSON.stringify(ids));
  } catch (error) {
    console.error('Failed to store favourite tools:', error);
  }
}

export function localStorageOrNull(): Storage | null {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}
