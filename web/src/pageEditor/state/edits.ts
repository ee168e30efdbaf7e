// Edits of the tiles: each takes a snapshot and answers the same one when it changes nothing.
import { blankPageShape, isQuarterTurn, normaliseRotation, splitTrackName } from './pages';
import type { EditorPage, Snapshot, Track } from './types';

export interface Counter {
  seq: number;
}

export function nextPageId(counter: Counter): string {
  return `tp-${counter.seq++}`;
}

/** Maps the pages of every track; tracks and the snapshot stay the same objects where nothing changed. */
export function mapTracks(snapshot: Snapshot, change: (track: Track) => EditorPage[]): Snapshot {
  let changed = false;
  const tracks: Record<string, Track> = {};
  for (const id of snapshot.order) {
    const track = snapshot.tracks[id]!;
    const pages = change(track);
    const same = pages.length === track.pages.length && pages.every((page, i) => page === track.pages[i]);
    tracks[id] = same ? track : { ...track, pages };
    changed ||= !same;
  }
  return changed ? { ...snapshot, tracks: { ...snapshot.tracks, ...tracks } } : snapshot;
}

export function rotatePages(snapshot: Snapshot, pageIds: readonly string[], delta: number): Snapshot {
  const wanted = new Set(pageIds);
  const turn = normaliseRotation(delta);
  if (turn === 0) return snapshot;
  return mapTracks(snapshot, (track) =>
    track.pages.map((page) => {
      if (!wanted.has(page.id)) return page;
      const swap = isQuarterTurn(turn);
      return {
        ...page,
        rotation: normaliseRotation(page.rotation + turn),
        width: swap ? page.height : page.width,
        height: swap ? page.width : page.height,
      };
    }),
  );
}

export function deletePages(snapshot: Snapshot, pageIds: readonly string[]): Snapshot {
  const wanted = new Set(pageIds);
  return mapTracks(snapshot, (track) => track.pages.filter((page) => !wanted.has(page.id)));
}

function blankAt(pages: readonly EditorPage[], index: number, counter: Counter): EditorPage {
  return { kind: 'blank', id: nextPageId(counter), ...blankPageShape(pages, index) };
}

export function insertBlank(
  snapshot: Snapshot,
  fileId: string,
  beforePageId: string | null,
  counter: Counter,
): Snapshot {
  const track = snapshot.tracks[fileId];
  if (!track) return snapshot;
  const found = beforePageId === null ? -1 : track.pages.findIndex((page) => page.id === beforePageId);
  const index = found < 0 ? track.pages.length : found;
  const pages = [
    ...track.pages.slice(0, index),
    blankAt(track.pages, index, counter),
    ...track.pages.slice(index),
  ];
  return { ...snapshot, tracks: { ...snapshot.tracks, [fileId]: { ...track, pages } } };
}

/** After each selected page: a page made by `make` from it. */
function insertAfterEach(
  snapshot: Snapshot,
  pageIds: readonly string[],
  make: (page: EditorPage, pages: readonly EditorPage[], index: number) => EditorPage,
): Snapshot {
  const wanted = new Set(pageIds);
  return mapTracks(snapshot, (track) =>
    track.pages.flatMap((page, index) =>
      wanted.has(page.id) ? [page, make(page, track.pages, index)] : [page],
    ),
  );
}

export function insertBlankAfter(snapshot: Snapshot, pageIds: readonly string[], counter: Counter): Snapshot {
  return insertAfterEach(snapshot, pageIds, (_page, pages, index) => blankAt(pages, index + 1, counter));
}

export function duplicatePages(snapshot: Snapshot, pageIds: readonly string[], counter: Counter): Snapshot {
  return insertAfterEach(snapshot, pageIds, (page) => ({ ...page, id: nextPageId(counter) }));
}

export function shiftPage(snapshot: Snapshot, pageId: string, by: number): Snapshot {
  for (const id of snapshot.order) {
    const track = snapshot.tracks[id]!;
    const index = track.pages.findIndex((page) => page.id === pageId);
    if (index < 0) continue;
    const other = index + Math.trunc(by);
    if (other === index || other < 0 || other >= track.pages.length) return snapshot;
    const pages = [...track.pages];
    [pages[index], pages[other]] = [pages[other]!, pages[index]!];
    return { ...snapshot, tracks: { ...snapshot.tracks, [id]: { ...track, pages } } };
  }
  return snapshot;
}

function splitOff(track: Track, pages: EditorPage[], takenNames: Set<string>, counter: Counter): Track {
  const name = splitTrackName(track.name, takenNames);
  takenNames.add(name);
  return {
    fileId: `split-${counter.seq++}`,
    name,
    isNew: true,
    splitFromFileId: track.isNew ? track.splitFromFileId : track.fileId,
    pages,
  };
}

/** Cuts tracks at the given page indices; the pieces after each cut follow their track. */
function cutTracks(snapshot: Snapshot, cuts: Map<string, number[]>, counter: Counter): Snapshot {
  if (cuts.size === 0) return snapshot;
  const takenNames = new Set(Object.values(snapshot.tracks).map((track) => track.name));
  const tracks = { ...snapshot.tracks };
  const order: string[] = [];
  for (const id of snapshot.order) {
    order.push(id);
    const track = snapshot.tracks[id]!;
    const at = cuts.get(id);
    if (!at || at.length === 0) continue;
    const bounds = [...new Set(at)].sort((a, b) => a - b);
    tracks[id] = { ...track, pages: track.pages.slice(0, bounds[0]) };
    bounds.forEach((start, index) => {
      const piece = splitOff(track, track.pages.slice(start, bounds[index + 1]), takenNames, counter);
      tracks[piece.fileId] = piece;
      order.push(piece.fileId);
    });
  }
  return { order, tracks };
}

export function splitTrack(
  snapshot: Snapshot,
  fileId: string,
  startPageId: string,
  counter: Counter,
): Snapshot {
  const track = snapshot.tracks[fileId];
  const index = track?.pages.findIndex((page) => page.id === startPageId) ?? -1;
  if (index <= 0) return snapshot;
  return cutTracks(snapshot, new Map([[fileId, [index]]]), counter);
}

export function splitAfterSelected(
  snapshot: Snapshot,
  pageIds: readonly string[],
  counter: Counter,
): Snapshot {
  const wanted = new Set(pageIds);
  const cuts = new Map<string, number[]>();
  for (const id of snapshot.order) {
    const pages = snapshot.tracks[id]!.pages;
    const at = pages.flatMap((page, index) =>
      wanted.has(page.id) && index < pages.length - 1 ? [index + 1] : [],
    );
    if (at.length > 0) cuts.set(id, at);
  }
  return cutTracks(snapshot, cuts, counter);
}
