// The items placed on the document since the last apply, with undo and redo.
import type { PlacedSignature } from './types';

export interface PlacementHistory<T extends PlacedSignature = PlacedSignature> {
  past: T[][];
  current: T[];
  future: T[][];
}

export type PlacementAction<T extends PlacedSignature = PlacedSignature> =
  | { type: 'place'; item: T }
  | { type: 'move'; id: string; patch: Partial<Pick<PlacedSignature, 'x' | 'y' | 'width' | 'height'>> }
  | { type: 'remove'; id: string }
  | { type: 'undo' }
  | { type: 'redo' }
  | { type: 'clear' };

const LIMIT = 100;
export const EMPTY_PLACEMENT: PlacementHistory<never> = { past: [], current: [], future: [] };

function commit<T extends PlacedSignature>(state: PlacementHistory<T>, next: T[]): PlacementHistory<T> {
  return { past: [...state.past, state.current].slice(-LIMIT), current: next, future: [] };
}

export function placementReducer<T extends PlacedSignature>(
  state: PlacementHistory<T>,
  action: PlacementAction<T>,
): PlacementHistory<T> {
  switch (action.type) {
    case 'place':
      return commit(state, [...state.current.filter((item) => item.id !== action.item.id), action.item]);
    case 'move':
      if (!state.current.some((item) => item.id === action.id)) return state;
      return commit(
        state,
        state.current.map((item) => (item.id === action.id ? { ...item, ...action.patch } : item)),
      );
    case 'remove':
      if (!state.current.some((item) => item.id === action.id)) return state;
      return commit(
        state,
        state.current.filter((item) => item.id !== action.id),
      );
    case 'undo': {
      const previous = state.past[state.past.length - 1];
      if (!previous) return state;
      return { past: state.past.slice(0, -1), current: previous, future: [state.current, ...state.future] };
    }
    case 'redo': {
      const [next, ...rest] = state.future;
      if (!next) return state;
      return { past: [...state.past, state.current], current: next, future: rest };
    }
    case 'clear':
      return { past: [], current: [], future: [] };
  }
}

/** A preview size change smaller than half a unit in both directions is not worth a re-render. */
export function previewSizeChanged(
  previous: { width: number; height: number } | null,
  next: { width: number; height: number } | null,
): boolean {
  if (!previous || !next) return previous !== next;
  return Math.abs(previous.width - next.width) >= 0.5 || Math.abs(previous.height - next.height) >= 0.5;
}
