const BEST_KEY = 'tarnwell.easterEgg.best';

/** The stored best score; anything unreadable counts as none. */
export function readBestScore(storage: Pick<Storage, 'getItem'> | null = safeLocalStorage()): number {
  try {
    const value = Number(storage?.getItem(BEST_KEY));
    return Number.isFinite(value) && value > 0 ? Math.floor(value) : 0;
  } catch {
    return 0;
  }
}

export function writeBestScore(
  score: number,
  storage: Pick<Storage, 'setItem'> | null = safeLocalStorage(),
): void {
  try {
    storage?.setItem(BEST_KEY, String(score));
  } catch {
    // A best score that cannot be kept is only lost for the next game.
  }
}

function safeLocalStorage(): Storage | null {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}
