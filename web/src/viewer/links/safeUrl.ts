// The one test every link opener applies: only web and mail addresses leave the viewer.

const SAFE_PROTOCOLS = new Set(['http:', 'https:', 'mailto:']);

/** The absolute URL when it resolves (relative to `base`) to http, https or mailto; else null. */
export function safeExternalUrl(raw: string, base?: string): string | null {
  try {
    const url = new URL(raw.trim(), base);
    return SAFE_PROTOCOLS.has(url.protocol) ? url.href : null;
  } catch {
    return null;
  }
}

/** What a link toolbar shows for a URL: host and path, cut to 32 characters with an ellipsis. */
export function shortLinkLabel(href: string): string {
  let text = href;
  try {
    const url = new URL(href);
    text =
      url.protocol === 'mailto:' ? url.pathname : `${url.host}${url.pathname === '/' ? '' : url.pathname}`;
  } catch {
    // Shown as given.
  }
  return text.length > 32 ? `${text.slice(0, 32)}…` : text;
}
