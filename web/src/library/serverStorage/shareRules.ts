const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;
const USERNAME = /^[A-Za-z0-9@._+-]{3,50}$/;
const RESERVED = ['all_users', 'anonymoususer'];

export type ShareTarget = 'email' | 'username' | 'invalid';

/** Whom a typed share target names; reserved and malformed names are refused. */
export function classifyShareTarget(text: string): ShareTarget {
  const value = text.trim();
  if (RESERVED.includes(value.toLowerCase())) return 'invalid';
  if (EMAIL.test(value)) return 'email';
  return USERNAME.test(value) ? 'username' : 'invalid';
}

function httpBase(value: string | null | undefined): URL | null {
  if (!value) return null;
  try {
    const url = new URL(value);
    return url.protocol === 'http:' || url.protocol === 'https:' ? url : null;
  } catch {
    return null;
  }
}

/** The page's origin and base path, without a trailing slash. */
export function pageBase(
  location: Pick<Location, 'origin'> = window.location,
  baseUri: string = document.baseURI,
): string {
  const path = new URL(baseUri).pathname.replace(/\/+$/, '');
  return `${location.origin}${path}`;
}

/** A share link: the public front-end address when configured, else this page's. */
export function shareLinkUrl(
  token: string,
  frontendUrl: string | undefined,
  base: string = pageBase(),
): string {
  const configured = httpBase(frontendUrl);
  const root = configured ? configured.href.replace(/\/+$/, '') : base;
  return `${root}/share/${encodeURIComponent(token)}`;
}

/**
 * The address a phone opens: the configured server address (local override
 * first), else this page's, then the route and the session.
 */
export function phoneAddress(
  route: string,
  sessionId: string,
  serverUrl: string | null,
  frontendUrl: string | undefined,
  base: string = pageBase(),
): string {
  const configured = httpBase(serverUrl) ?? httpBase(frontendUrl);
  let root = base;
  if (configured) {
    const path = configured.pathname.replace(/\/+$/, '');
    root = `${configured.origin}${path || new URL(base).pathname.replace(/\/+$/, '')}`;
  }
  return `${root}/${route}?session=${encodeURIComponent(sessionId)}`;
}
