import { HISTORY_LIMIT } from './pages';
import type { EditorState, Snapshot } from './types';

/** A new present through an undoable edit; the same state when the edit changed nothing. */
export function commit(state: EditorState, next: Snapshot, seq = state.seq): EditorState {
  if (next === state.present) return state;
  return {
    ...state,
    present: next,
    past: [...state.past, state.present].slice(-HISTORY_LIMIT),
    future: [],
    seq,
  };
}

export function undo(state: EditorState): EditorState {
  const previous = state.past[state.past.length - 1];
  if (!previous) return state;
  return {
    ...state,
    present: previous,
    past: state.past.slice(0, -1),
    future: [state.present, ...state.future].slice(0, HISTORY_LIMIT),
  };
}

export function redo(state: EditorState): EditorState {
  const [next, ...rest] = state.future;
  if (!next) return state;
  return {
    ...state,
    present: next,
    past: [...state.past, state.present].slice(-HISTORY_LIMIT),
    future: rest,
  };
}

/** Applies a change to every snapshot (present, baseline and history), for edits outside undo. */
export function everywhere(state: EditorState, change: (snapshot: Snapshot) => Snapshot): EditorState {
  const present = change(state.present);
  const baseline = change(state.baseline);
  const past = state.past.map(change);
  const future = state.future.map(change);
  const same =
    present === state.present &&
    baseline === state.baseline &&
    past.every((snapshot, index) => snapshot === state.past[index]) &&
    future.every((snapshot, index) => snapshot === state.future[index]);
  return same ? state : { ...state, present, baseline, past, future };
}
