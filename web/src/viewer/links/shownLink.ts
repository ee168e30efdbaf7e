// A link as the page shows it: where it leads, and which object of the file it is, so
// the user can delete it and a deleted one stays off the page until undone.
import type { PageLink } from '../engine/pageLinks';

export interface ShownLink extends PageLink {
  /** The file's object number of the link annotation; null for a direct object. */
  objectNumber: number | null;
}

/** Where a click on the link goes. */
export type LinkAction =
  { kind: 'page'; page: number } | { kind: 'open'; url: string } | { kind: 'refuse'; target: string };

/**
 * In-document links go to their page; an address opens only when it resolves (relative
 * to the page) to a web or mail address; anything else (a script, a file, an
 * application) is refused.
 */
export function linkAction(link: PageLink, safeUrl: (url: string) => string | null): LinkAction {
  if (link.targetPage !== undefined) return { kind: 'page', page: link.targetPage };
  const safe = link.url ? safeUrl(link.url) : null;
  if (safe) return { kind: 'open', url: safe };
  return { kind: 'refuse', target: link.url ?? link.refused ?? '' };
}

/** A link annotation as the file stores it, with its object number. */
export interface StoredLink {
  objectNumber: number;
  rect: readonly number[];
}

/** Stored rectangles and the engine's agree to float rounding. */
const SAME_PLACE = 0.01;

/**
 * The engine names annotations by ids of its own: each link it read is paired with the
 * file's link annotation at the same place (in order, when two share one), so deleting
 * and hiding still go by the file's objects. A link without a partner has none.
 */
export function withObjectNumbers(links: readonly PageLink[], stored: readonly StoredLink[]): ShownLink[] {
  const free = [...stored];
  return links.map((link) => {
    const at = free.findIndex((candidate) =>
      link.rect.every((value, side) => Math.abs(value - (candidate.rect[side] ?? Number.NaN)) <= SAME_PLACE),
    );
    const partner = at >= 0 ? free.splice(at, 1)[0]! : null;
    return { ...link, objectNumber: partner ? partner.objectNumber : null };
  });
}
