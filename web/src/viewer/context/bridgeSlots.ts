// The live interfaces the viewer's engine host publishes, one slot per capability,
// and what a reader gets while a slot is empty.
import { DEFAULT_PERMISSIONS, type DocumentPermissions } from './permissions';
import type { ZoomLevel } from '../zoom/zoomMath';

export interface ScrollState {
  currentPage: number;
  totalPages: number;
}
export interface ZoomState {
  currentZoom: number;
  zoomPercent: number;
  level: ZoomLevel;
}
export interface SearchResultState {
  /** Null before any search; the hits of the last one after. */
  results: ReadonlyArray<{ pageIndex: number }> | null;
  /** 1-based; 0 when none is active. */
  activeIndex: number;
}

export interface SlotStates {
  scroll: ScrollState;
  zoom: ZoomState;
  pan: { isPanning: boolean };
  selection: { hasSelection: boolean };
  spread: { spreadMode: 'none' | 'odd'; isDualPage: boolean };
  rotation: { rotation: number };
  search: SearchResultState;
  thumbnail: Record<string, never>;
  export: { canExport: boolean };
  bookmark: { bookmarks: unknown[] | null; isLoading: boolean; error: string | null };
  attachment: { attachments: unknown[] | null; isLoading: boolean; error: string | null };
  print: Record<string, never>;
  permissions: DocumentPermissions;
}

export type SlotName = keyof SlotStates;

export const EMPTY_SLOT_STATES: SlotStates = {
  scroll: { currentPage: 1, totalPages: 0 },
  zoom: { currentZoom: 1.4, zoomPercent: 140, level: 1.4 },
  pan: { isPanning: false },
  selection: { hasSelection: false },
  spread: { spreadMode: 'none', isDualPage: false },
  rotation: { rotation: 0 },
  search: { results: null, activeIndex: 0 },
  thumbnail: {},
  export: { canExport: false },
  bookmark: { bookmarks: null, isLoading: false, error: null },
  attachment: { attachments: null, isLoading: false, error: null },
  print: {},
  permissions: DEFAULT_PERMISSIONS,
};

export interface BridgeRecord<S extends SlotName, Api = unknown> {
  state: SlotStates[S];
  api: Api;
}

type Listener = () => void;

/** One record per slot; readers of an empty slot get its default. */
export class BridgeRegistry {
  private records = new Map<SlotName, BridgeRecord<SlotName>>();
  private listeners = new Set<Listener>();
  /** Grows with every change, so components can follow the registry as an external store. */
  version = 0;

  register<S extends SlotName>(slot: S, record: BridgeRecord<S> | null): void {
    if (record) this.records.set(slot, record as BridgeRecord<SlotName>);
    else this.records.delete(slot);
    this.version += 1;
    this.listeners.forEach((listener) => listener());
  }

  has(slot: SlotName): boolean {
    return this.records.has(slot);
  }

  state<S extends SlotName>(slot: S): SlotStates[S] {
    return (this.records.get(slot)?.state as SlotStates[S] | undefined) ?? EMPTY_SLOT_STATES[slot];
  }

  api<Api>(slot: SlotName): Api | null {
    return (this.records.get(slot)?.api as Api | undefined) ?? null;
  }

  subscribe(listener: Listener): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }
}

/** Callbacks that follow a value without re-rendering; one that throws does not stop the others. */
export class ImmediateHooks<T extends unknown[]> {
  private callbacks = new Set<(...values: T) => void>();

  register(callback: (...values: T) => void): () => void {
    this.callbacks.add(callback);
    return () => this.callbacks.delete(callback);
  }

  trigger(...values: T): void {
    for (const callback of this.callbacks) {
      try {
        callback(...values);
      } catch (error) {
        console.error('Immediate callback error:', error);
      }
    }
  }
}
