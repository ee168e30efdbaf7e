const ORIGIN_KEY = 'tarnwell.settingsOrigin';

function session(): Storage | null {
  try {
    return window.sessionStorage;
  } catch {
    return null;
  }
}

/** Keeps the in-app address to return to when the settings page closes. */
export function rememberSettingsOrigin(pathAndQuery: string): void {
  if (pathAndQuery.startsWith('/settings')) return;
  try {
    session()?.setItem(ORIGIN_KEY, pathAndQuery);
  } catch {
    // Without session storage, closing the settings leads to the start.
  }
}

/** The address to return to, read once: the stored value is removed as it is read. */
export function takeSettingsOrigin(): string {
  try {
    const storage = session();
    const origin = storage?.getItem(ORIGIN_KEY) ?? null;
    storage?.removeItem(ORIGIN_KEY);
    return origin && origin.startsWith('/') && !origin.startsWith('//') ? origin : '/';
  } catch {
    return '/';
  }
}
