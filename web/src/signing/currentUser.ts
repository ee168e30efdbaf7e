// Whose "seen" records to keep: the subject of the sign-in token, when the token
// is a JWT. The server names no other source; without one nothing is unread.

/** The `sub` claim of a JWT, or null for anything else. */
export function jwtSubject(token: string | null | undefined): string | null {
  if (!token) return null;
  const parts = token.split('.');
  if (parts.length !== 3 || !parts[1]) return null;
  try {
    const base64 = parts[1].replace(/-/g, '+').replace(/_/g, '/');
    const padded = base64 + '='.repeat((4 - (base64.length % 4)) % 4);
    const json = new TextDecoder().decode(Uint8Array.from(atob(padded), (char) => char.charCodeAt(0)));
    const payload = JSON.parse(json) as { sub?: unknown };
    return typeof payload.sub === 'string' && payload.sub !== ''
      ? payload.sub
      : typeof payload.sub === 'number'
        ? String(payload.sub)
        : null;
  } catch {
    return null;
  }
}
