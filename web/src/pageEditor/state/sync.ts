import { relatedTrackIds } from './pages';
import type { EditorPage, EditorState, Snapshot, SyncSource, Track } from './types';

type ReadySource = Extract<SyncSource, { status: 'ready' }>;

/** Content key, page count and page turns: what makes a source's pages what they are. */
export function sourceSignature(source: ReadySource): string {
  return `${source.contentKey}:${source.pages.length}:${source.pages.map((page) => page.rotation).join(',')}`;
}

function trackOf(source: ReadySource, seq: number): { track: Track; seq: number } {
  let next = seq;
  const pages = source.pages.map((page, index): EditorPage => ({
    kind: 'source',
    id: `tp-${next++}`,
    sourceFileId: source.fileId,
    sourcePageNumber: index + 1,
    sourceContentKey: source.contentKey,
    rotation: page.rotation,
    width: page.width,
    height: page.height,
  }));
  return { track: { fileId: source.fileId, name: source.name, isNew: false, pages }, seq: next };
}

/** Pages of files that left go; new tracks left empty and tracks of files that left go too. */
function withoutLeftFiles(snapshot: Snapshot, present: ReadonlySet<string>): Snapshot {
  let changed = false;
  const tracks: Record<string, Track> = {};
  for (const id of snapshot.order) {
    const track = snapshot.tracks[id]!;
    if (!track.isNew && !present.has(id)) {
      changed = true;
      continue;
    }
    const pages = track.pages.filter((page) => page.kind === 'blank' || present.has(page.sourceFileId!));
    if (pages.length === track.pages.length) {
      tracks[id] = track;
      continue;
    }
    changed = true;
    if (track.isNew && pages.length === 0) continue;
    tracks[id] = { ...track, pages };
  }
  if (!changed) return snapshot;
  return { order: snapshot.order.filter((id) => id in tracks), tracks };
}

function withoutTracks(snapshot: Snapshot, ids: ReadonlySet<string>): Snapshot {
  if (!snapshot.order.some((id) => ids.has(id))) return snapshot;
  const tracks = { ...snapshot.tracks };
  for (const id of ids) delete tracks[id];
  return { order: snapshot.order.filter((id) => !ids.has(id)), tracks };
}

/**
 * A new track's place: before the first track of a file that comes after it in the
 * workbench. Files' pages become known in any order (a small file first), and a track
 * appended as its file became ready would put the lanes out of the workbench's order.
 */
function withTrackPlaced(order: string[], fileId: string, position: ReadonlyMap<string, number>): string[] {
  if (order.includes(fileId)) return order;
  const at = position.get(fileId) ?? Infinity;
  const before = order.findIndex((id) => (position.get(id) ?? -Infinity) > at);
  return before < 0 ? [...order, fileId] : [...order.slice(0, before), fileId, ...order.slice(before)];
}

function orderedBy(snapshot: Snapshot, expected: readonly string[]): Snapshot {
  const listed = expected.filter((id) => snapshot.order.includes(id));
  const order = [...listed, ...snapshot.order.filter((id) => !listed.includes(id))];
  return order.every((id, index) => id === snapshot.order[index]) ? snapshot : { ...snapshot, order };
}

/**
 * Rebuilds tracks from the workbench: a source that changed is reset (with the
 * tracks split off it, and history cleared), files that left are forgotten, new
 * sources get a track. Nothing changed: the same state object.
 */
export function syncTracks(state: EditorState, sources: readonly SyncSource[]): EditorState {
  const inWorkbench = new Set(sources.map((source) => source.fileId));
  const position = new Map(sources.map((source, index) => [source.fileId, index]));
  const ready = sources.filter((source): source is ReadySource => source.status === 'ready');

  const resetIds = new Set<string>();
  for (const source of ready) {
    const known = state.sourceSignatures[source.fileId];
    if (known !== undefined && known !== sourceSignature(source)) resetIds.add(source.fileId);
  }
  const leftSignatures = Object.keys(state.sourceSignatures).filter((id) => !inWorkbench.has(id));

  const { past, future } = state;
  let { present, baseline, seq } = state;
  let clearHistory = false;
  if (resetIds.size > 0) {
    const related = new Set(relatedTrackIds(present, [...resetIds]));
    for (const id of relatedTrackIds(baseline, [...resetIds])) related.add(id);
    for (const id of resetIds) related.delete(id);
    const drop = new Set(
      [...related].filter((id) => present.tracks[id]?.isNew ?? baseline.tracks[id]?.isNew),
    );
    present = withoutTracks(present, drop);
    baseline = withoutTracks(baseline, drop);
    clearHistory = true;
  }

  const prunedPresent = withoutLeftFiles(present, inWorkbench);
  const prunedBaseline = withoutLeftFiles(baseline, inWorkbench);
  if (prunedPresent !== present || prunedBaseline !== baseline) {
    // Undoing to pages of a file that left would only give a track that cannot be built.
    clearHistory = true;
    present = prunedPresent;
    baseline = prunedBaseline;
  }

  const signatures = { ...state.sourceSignatures };
  for (const id of leftSignatures) delete signatures[id];
  let added = false;
  for (const source of ready) {
    if (!resetIds.has(source.fileId) && signatures[source.fileId] !== undefined) continue;
    const built = trackOf(source, seq);
    seq = built.seq;
    signatures[source.fileId] = sourceSignature(source);
    const place = (snapshot: Snapshot): Snapshot => ({
      order: withTrackPlaced(snapshot.order, source.fileId, position),
      tracks: { ...snapshot.tracks, [source.fileId]: built.track },
    });
    present = place(present);
    baseline = place(baseline);
    added = true;
  }

  let pendingOrder = state.pendingOrder;
  if (pendingOrder) {
    present = orderedBy(present, pendingOrder);
    baseline = orderedBy(baseline, pendingOrder);
    // The expected order holds until every file it names that is still open has its track.
    if (pendingOrder.every((id) => id in present.tracks || !inWorkbench.has(id))) pendingOrder = null;
  }
  const changed =
    added ||
    clearHistory ||
    leftSignatures.length > 0 ||
    present !== state.present ||
    baseline !== state.baseline ||
    pendingOrder !== state.pendingOrder;
  if (!changed) return state;
  return {
    present,
    baseline,
    past: clearHistory ? [] : past,
    future: clearHistory ? [] : future,
    seq,
    sourceSignatures: signatures,
    pendingOrder,
  };
}
