export const BROWSER_ID_KEY = 'tarnwell_browser_id';

export function randomUuid(): string {
  if (typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function') return crypto.randomUUID();
  const hex = Array.from({ length: 32 }, () => Math.floor(Math.random() * 16));
  hex[12] = 4;
  hex[16] = 8 + ((hex[16] ?? 0) & 0x3);
  const digits = hex.map((digit) => digit.toString(16)).join('');
  return `${digits.slice(0, 8)}-${digits.slice(8, 12)}-${digits.slice(12, 16)}-${digits.slice(16, 20)}-${digits.slice(20)}`;
}

/** The id that tells this browser's requests apart; per request when storage is blocked. */
export function getBrowserId(): string {
  try {
    const stored = window.localStorage.getItem(BROWSER_ID_KEY);
    if (stored) return stored;
    const created = randomUuid();
    window.localStorage.setItem(BROWSER_ID_KEY, created);
    return created;
  } catch {
    console.warn('localStorage unavailable, using session-based ID');
    return `session_${randomUuid()}`;
  }
}
