import type { EditorPage, Snapshot, Track } from './types';

/**
 * Moves pages (taken in display order across tracks) before a page of the target
 * track, or to its end. The drop point skips pages that are themselves moving.
 * Answers the same snapshot when nothing would change.
 */
export function movePages(
  snapshot: Snapshot,
  pageIds: readonly string[],
  targetFileId: string,
  beforePageId: string | null,
): Snapshot {
  const target = snapshot.tracks[targetFileId];
  const wanted = new Set(pageIds);
  if (!target || wanted.size === 0) return snapshot;
  const moving: EditorPage[] = [];
  for (const id of snapshot.order) {
    for (const page of snapshot.tracks[id]?.pages ?? []) if (wanted.has(page.id)) moving.push(page);
  }
  if (moving.length === 0) return snapshot;

  const start = beforePageId === null ? -1 : target.pages.findIndex((page) => page.id === beforePageId);
  let anchor: string | null = null;
  if (start >= 0) {
    anchor = target.pages.slice(start).find((page) => !wanted.has(page.id))?.id ?? null;
  }

  const tracks: Record<string, Track> = {};
  let changed = false;
  for (const id of snapshot.order) {
    const track = snapshot.tracks[id]!;
    let pages = track.pages.filter((page) => !wanted.has(page.id));
    if (id === targetFileId) {
      const at = anchor === null ? pages.length : pages.findIndex((page) => page.id === anchor);
      pages = [...pages.slice(0, at), ...moving, ...pages.slice(at)];
    }
    const same =
      pages.length === track.pages.length && pages.every((page, index) => page.id === track.pages[index]!.id);
    tracks[id] = same ? track : { ...track, pages };
    changed ||= !same;
  }
  return changed ? { ...snapshot, tracks: { ...snapshot.tracks, ...tracks } } : snapshot;
}

/** Moves a track before another (or to the end); the same order when nothing changes. */
export function reorderTrackIds(
  order: readonly string[],
  sourceId: string,
  beforeId: string | null,
): string[] {
  if (!order.includes(sourceId) || sourceId === beforeId) return [...order];
  const rest = order.filter((id) => id !== sourceId);
  const at = beforeId === null ? -1 : rest.indexOf(beforeId);
  return at < 0 ? [...rest, sourceId] : [...rest.slice(0, at), sourceId, ...rest.slice(at)];
}
