// A shared library entry names the image the page should fetch. Anyone who can
// share an entry chooses that text, so it is only followed when it really points
// at the signature images of the server the page talks to.

export const LIBRARY_IMAGE_PREFIX = '/api/v1/general/signatures/';

/**
 * The path (with its query) to fetch for an entry's image, or null when the text,
 * after dot segments and percent-escapes are resolved, leaves the image folder or
 * the server's origin.
 */
export function libraryImagePath(dataUrl: string, serverOrigin: string): string | null {
  let url: URL;
  let origin: string;
  try {
    origin = new URL(serverOrigin).origin;
    url = new URL(dataUrl, origin);
  } catch {
    return null;
  }
  if (url.origin !== origin || !url.pathname.startsWith(LIBRARY_IMAGE_PREFIX)) return null;
  let decoded: string;
  try {
    decoded = decodeURIComponent(url.pathname);
  } catch {
    return null;
  }
  // Escaped slashes, backslashes or dots the server would decode must not climb out either.
  if (/[\\?#]/.test(decoded)) return null;
  const resolved = new URL(decoded, origin);
  if (resolved.origin !== origin || !resolved.pathname.startsWith(LIBRARY_IMAGE_PREFIX)) return null;
  return url.pathname + url.search;
}
