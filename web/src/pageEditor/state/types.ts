export type PageKind = 'source' | 'blank';

/** One tile. `width` and `height` are as displayed: the tile's rotation is applied. */
export interface EditorPage {
  kind: PageKind;
  id: string;
  sourceFileId?: string;
  sourcePageNumber?: number;
  sourceContentKey?: string;
  rotation: number;
  width: number;
  height: number;
}

export interface Track {
  fileId: string;
  name: string;
  isNew: boolean;
  splitFromFileId?: string;
  pages: EditorPage[];
}

export interface Snapshot {
  order: string[];
  tracks: Record<string, Track>;
}

export interface EditorState {
  present: Snapshot;
  baseline: Snapshot;
  past: Snapshot[];
  future: Snapshot[];
  seq: number;
  sourceSignatures: Record<string, string>;
  pendingOrder: string[] | null;
}

/** A workbench file the editor can show as a track, or one whose pages are not known yet. */
export type SyncSource =
  | {
      status: 'ready';
      fileId: string;
      name: string;
      contentKey: string;
      /** Quarter-turn-aware sizes as displayed, one per page. */
      pages: ReadonlyArray<{ rotation: number; width: number; height: number }>;
    }
  | { status: 'pending'; fileId: string };

export type EditorAction =
  | { type: 'sync'; sources: readonly SyncSource[] }
  | { type: 'rotate'; pageIds: readonly string[]; delta: number }
  | { type: 'delete'; pageIds: readonly string[] }
  | { type: 'move'; pageIds: readonly string[]; targetFileId: string; beforePageId: string | null }
  | { type: 'split'; fileId: string; startPageId: string }
  | { type: 'splitAfterSelected'; pageIds: readonly string[] }
  | { type: 'insertBlank'; fileId: string; beforePageId: string | null }
  | { type: 'insertBlankAfter'; pageIds: readonly string[] }
  | { type: 'duplicate'; pageIds: readonly string[] }
  | { type: 'shiftPage'; pageId: string; by: number }
  | { type: 'reorderTrack'; sourceId: string; beforeId: string | null }
  | { type: 'renameTrack'; fileId: string; name: string }
  | { type: 'dropTracks'; fileIds: readonly string[] }
  | { type: 'reconcileAfterSave'; dropTrackIds: readonly string[]; order: readonly string[] }
  | { type: 'revert'; fileIds: readonly string[] }
  | { type: 'undo' }
  | { type: 'redo' }
  | { type: 'reset' };
