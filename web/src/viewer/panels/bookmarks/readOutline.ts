// The document's outline through PDF.js, turned into bookmarks with plain targets.
import type { PDFDocumentProxy } from 'pdfjs-dist/types/src/display/api';

import type { Bookmark, BookmarkTarget } from './bookmarkTree';

interface OutlineItem {
  title: string;
  dest: string | unknown[] | null;
  url: string | null;
  unsafeUrl?: string;
  items: OutlineItem[];
}

type PageResolver = (dest: string | unknown[]) => Promise<number | null>;

export function pageResolver(proxy: PDFDocumentProxy): PageResolver {
  return async (dest) => {
    try {
      const explicit = typeof dest === 'string' ? await proxy.getDestination(dest) : dest;
      const ref = Array.isArray(explicit) ? explicit[0] : null;
      if (typeof ref === 'number') return ref;
      if (ref && typeof ref === 'object')
        return await proxy.getPageIndex(ref as { num: number; gen: number });
    } catch {
      // A destination that does not resolve leaves the bookmark without a page.
    }
    return null;
  };
}

/**
 * PDF.js reports launches and go-tos into other files as an address: the file name,
 * and for a remote go-to "#" with the destination array, whose first entry is the
 * page number in that file.
 */
export function targetFromAddress(address: string): BookmarkTarget {
  const hash = address.indexOf('#[');
  if (hash >= 0) {
    try {
      const destination = JSON.parse(address.slice(hash + 1)) as unknown[];
      if (typeof destination[0] === 'number')
        return { kind: 'remote', pageIndex: destination[0], file: address.slice(0, hash) };
    } catch {
      // Not a destination array: an ordinary address.
    }
  }
  return /^[a-z][a-z0-9+.-]*:/i.test(address)
    ? { kind: 'uri', uri: address }
    : { kind: 'launch', path: address };
}

export async function convertOutline(
  items: readonly OutlineItem[],
  resolve: PageResolver,
): Promise<Bookmark[]> {
  return Promise.all(
    items.map(async (item) => {
      let target: BookmarkTarget | null = null;
      const address = item.url ?? item.unsafeUrl;
      if (item.dest) {
        const pageIndex = await resolve(item.dest);
        if (pageIndex !== null) target = { kind: 'page', pageIndex };
      } else if (address) {
        target = targetFromAddress(address);
      }
      return { title: item.title ?? '', target, children: await convertOutline(item.items ?? [], resolve) };
    }),
  );
}

export async function readOutline(proxy: PDFDocumentProxy): Promise<Bookmark[]> {
  const outline = ((await proxy.getOutline()) ?? []) as unknown as OutlineItem[];
  return convertOutline(outline, pageResolver(proxy));
}
