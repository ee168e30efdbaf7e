// What a link's hover label shows for a URL.

/** Host and path, cut to 32 characters with an ellipsis. */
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
