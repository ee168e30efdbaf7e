import {
  deletePages,
  duplicatePages,
  insertBlank,
  insertBlankAfter,
  rotatePages,
  shiftPage,
  splitAfterSelected,
  splitTrack,
  type Counter,
} from './edits';
import { commit, everywhere, redo, undo } from './history';
import { movePages, reorderTrackIds } from './move';
import { relatedTrackIds } from './pages';
import { syncTracks } from './sync';
import type { EditorAction, EditorState, Snapshot, Track } from './types';

const EMPTY: Snapshot = { order: [], tracks: {} };

export function initialEditorState(): EditorState {
  return {
    present: EMPTY,
    baseline: EMPTY,
    past: [],
    future: [],
    seq: 0,
    sourceSignatures: {},
    pendingOrder: null,
  };
}

/** An undoable edit that may hand out new ids. */
function counted(state: EditorState, edit: (counter: Counter) => Snapshot): EditorState {
  const counter = { seq: state.seq };
  return commit(state, edit(counter), counter.seq);
}

function withoutTracks(snapshot: Snapshot, ids: ReadonlySet<string>): Snapshot {
  if (!snapshot.order.some((id) => ids.has(id)) && ![...ids].some((id) => id in snapshot.tracks))
    return snapshot;
  const tracks = { ...snapshot.tracks };
  for (const id of ids) delete tracks[id];
  return { order: snapshot.order.filter((id) => !ids.has(id)), tracks };
}

function withOrder(snapshot: Snapshot, order: string[]): Snapshot {
  return order.every((id, index) => id === snapshot.order[index]) && order.length === snapshot.order.length
    ? snapshot
    : { ...snapshot, order };
}

function renamed(snapshot: Snapshot, fileId: string, name: string): Snapshot {
  const track = snapshot.tracks[fileId];
  if (!track || track.name === name) return snapshot;
  return { ...snapshot, tracks: { ...snapshot.tracks, [fileId]: { ...track, name } } };
}

/** The same tracks in the same order. */
function sameSnapshot(a: Snapshot, b: Snapshot): boolean {
  if (a === b) return true;
  const keys = Object.keys(a.tracks);
  return (
    a.order.length === b.order.length &&
    a.order.every((id, index) => id === b.order[index]) &&
    keys.length === Object.keys(b.tracks).length &&
    keys.every((id) => a.tracks[id] === b.tracks[id])
  );
}

function clearedHistory(state: EditorState, present: Snapshot, baseline: Snapshot): EditorState {
  if (
    sameSnapshot(present, state.present) &&
    baseline === state.baseline &&
    state.past.length === 0 &&
    state.future.length === 0
  ) {
    return state;
  }
  return { ...state, present, baseline, past: [], future: [] };
}

function revert(state: EditorState, fileIds: readonly string[]): EditorState {
  const related = new Set([
    ...relatedTrackIds(state.present, fileIds),
    ...relatedTrackIds(state.baseline, fileIds),
  ]);
  const tracks: Record<string, Track> = { ...state.present.tracks };
  for (const id of related) {
    const saved = state.baseline.tracks[id];
    if (saved) tracks[id] = saved;
    else delete tracks[id];
  }
  const order = state.present.order.filter((id) => id in tracks);
  for (const id of state.baseline.order) if (id in tracks && !order.includes(id)) order.push(id);
  return clearedHistory(state, { order, tracks }, state.baseline);
}

export function editorReducer(state: EditorState, action: EditorAction): EditorState {
  switch (action.type) {
    case 'sync':
      return syncTracks(state, action.sources);
    case 'rotate':
      return commit(state, rotatePages(state.present, action.pageIds, action.delta));
    case 'delete':
      return commit(state, deletePages(state.present, action.pageIds));
    case 'move':
      return commit(
        state,
        movePages(state.present, action.pageIds, action.targetFileId, action.beforePageId),
      );
    case 'split':
      return counted(state, (counter) =>
        splitTrack(state.present, action.fileId, action.startPageId, counter),
      );
    case 'splitAfterSelected':
      return counted(state, (counter) => splitAfterSelected(state.present, action.pageIds, counter));
    case 'insertBlank':
      return counted(state, (counter) =>
        insertBlank(state.present, action.fileId, action.beforePageId, counter),
      );
    case 'insertBlankAfter':
      return counted(state, (counter) => insertBlankAfter(state.present, action.pageIds, counter));
    case 'duplicate':
      return counted(state, (counter) => duplicatePages(state.present, action.pageIds, counter));
    case 'shiftPage':
      return commit(state, shiftPage(state.present, action.pageId, action.by));
    case 'reorderTrack':
      return everywhere(state, (snapshot) =>
        withOrder(snapshot, reorderTrackIds(snapshot.order, action.sourceId, action.beforeId)),
      );
    case 'renameTrack':
      return everywhere(state, (snapshot) => renamed(snapshot, action.fileId, action.name));
    case 'dropTracks': {
      const ids = new Set(action.fileIds);
      const next = clearedHistory(
        state,
        withoutTracks(state.present, ids),
        withoutTracks(state.baseline, ids),
      );
      if (!action.fileIds.some((id) => id in state.sourceSignatures)) return next;
      const sourceSignatures = { ...state.sourceSignatures };
      for (const id of ids) delete sourceSignatures[id];
      return { ...next, sourceSignatures };
    }
    case 'reconcileAfterSave': {
      const ids = new Set(action.dropTrackIds);
      const order = [...action.order];
      const arrange = (snapshot: Snapshot) => {
        const kept = withoutTracks(snapshot, ids);
        const listed = order.filter((id) => kept.order.includes(id));
        return withOrder(kept, [...listed, ...kept.order.filter((id) => !listed.includes(id))]);
      };
      const next = clearedHistory(state, arrange(state.present), arrange(state.baseline));
      return { ...next, pendingOrder: order };
    }
    case 'revert':
      return revert(state, action.fileIds);
    case 'undo':
      return undo(state);
    case 'redo':
      return redo(state);
    case 'reset':
      return clearedHistory(state, state.baseline, state.baseline);
  }
}
