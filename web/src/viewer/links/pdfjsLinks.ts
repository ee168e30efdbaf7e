// The links of a page as PDF.js reads them, in the shape the engine's reader gives (the
// viewer's document is read with PDF.js until it opens in the engine).
import type { ViewerDocument } from '../document/ViewerDocument';
import type { PdfRect } from '../pages/textGeometry';
import type { ShownLink } from './shownLink';

/** The object number behind a PDF.js annotation id, or null for a direct object. */
export function linkObjectNumber(id: string): number | null {
  const match = /^(\d+)R$/.exec(id);
  return match ? Number(match[1]) : null;
}

export async function readPdfjsLinks(document: ViewerDocument, pageIndex: number): Promise<ShownLink[]> {
  const page = await document.page(pageIndex);
  const annotations = (await page.getAnnotations()) as Array<{
    id: string;
    subtype: string;
    rect: number[];
    url?: string;
    unsafeUrl?: string;
    dest?: unknown;
  }>;
  const links: ShownLink[] = [];
  for (const annotation of annotations) {
    if (annotation.subtype !== 'Link') continue;
    const [x1 = 0, y1 = 0, x2 = 0, y2 = 0] = annotation.rect;
    if (x1 === x2 || y1 === y2) continue;
    const base = {
      id: annotation.id,
      objectNumber: linkObjectNumber(annotation.id),
      rect: [x1, y1, x2, y2] as PdfRect,
    };
    const url = annotation.url ?? annotation.unsafeUrl;
    if (url) {
      links.push({ ...base, url });
      continue;
    }
    if (annotation.dest) {
      try {
        const destination =
          typeof annotation.dest === 'string'
            ? await document.proxy.getDestination(annotation.dest)
            : annotation.dest;
        const ref = Array.isArray(destination) ? destination[0] : null;
        const targetPage =
          typeof ref === 'number'
            ? ref
            : ref
              ? await document.proxy.getPageIndex(ref as { num: number; gen: number })
              : null;
        if (targetPage !== null) links.push({ ...base, targetPage });
      } catch {
        // A destination that does not resolve is left without a click area.
      }
    }
  }
  return links;
}
