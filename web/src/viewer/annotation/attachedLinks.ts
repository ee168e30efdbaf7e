// Links attached to an annotation: made over the same rectangle, grouped with it, and
// followed from its menu. Only web and mail addresses go into the file, because other
// readers run whatever action a link carries.
import { safeExternalUrl } from '../../boot/desktop';
import type { EditStore } from '../editing/editStore';
import { shownExisting } from '../existing/existingAnnotation';
import type { PdfRect } from '../pages/textGeometry';
import type { PendingAnnotation } from './annotationHistory';
import { Subtype } from './toolStyles';

/** The address to store, or null when it is not an absolute http, https or mailto URL. */
export function linkAddress(text: string): string | null {
  // No base: a relative text must not become a link into the application itself.
  return safeExternalUrl(text, 'about:blank');
}

export function newLinkId(now: number = Date.now(), random: () => number = Math.random): string {
  const tail = Array.from({ length: 7 }, () => Math.floor(random() * 36).toString(36)).join('');
  return `link-${now}-${tail}`;
}

export function attachedLink(
  target: { id: string; pageIndex: number; rect: PdfRect },
  address: string,
  id: string = newLinkId(),
): PendingAnnotation {
  return {
    id,
    pageIndex: target.pageIndex,
    subtype: Subtype.Link,
    tool: 'link',
    rect: target.rect,
    color: '#000000',
    opacity: 1,
    strokeWidth: 0,
    uri: address,
    inReplyToId: target.id,
    replyType: 'Group',
  };
}

export type LinkTarget = { uri: string } | { page: number };

/** Where the first link attached to the annotation leads: the file's own links first, then new ones. */
export function firstLinkOf(store: EditStore, id: string): LinkTarget | null {
  const candidates: Array<{
    subtype: number;
    inReplyToId?: string | null;
    uri?: string;
    targetPage?: number;
  }> = [...shownExisting(store.getState().existing, store.history.edits), ...store.history.annotations];
  for (const item of candidates) {
    if (item.subtype !== Subtype.Link || item.inReplyToId !== id) continue;
    if (item.uri) return { uri: item.uri };
    if (item.targetPage !== undefined) return { page: item.targetPage };
  }
  return null;
}
