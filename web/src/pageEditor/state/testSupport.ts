import type { TarnwellFileStub } from '../../files/model/types';
import { editorReducer, initialEditorState } from './reducer';
import type { EditorAction, EditorState, SyncSource } from './types';

/** A ready source of `count` Letter pages, optionally turned. */
export function source(
  fileId: string,
  count: number,
  rotations: number[] = [],
  contentKey = '1:1',
): SyncSource {
  return {
    status: 'ready',
    fileId,
    name: `${fileId}.pdf`,
    contentKey,
    pages: Array.from({ length: count }, (_, index) => {
      const rotation = rotations[index] ?? 0;
      const quarter = rotation % 180 !== 0;
      return { rotation, width: quarter ? 792 : 612, height: quarter ? 612 : 792 };
    }),
  };
}

export function run(state: EditorState, ...actions: EditorAction[]): EditorState {
  return actions.reduce(editorReducer, state);
}

export function synced(...sources: SyncSource[]): EditorState {
  return run(initialEditorState(), { type: 'sync', sources });
}

/** Each track as "name: page page …", pages as "{file}{n}" or "blank", with "@deg" when turned. */
export function layout(state: EditorState): string[] {
  return state.present.order.map((id) => {
    const track = state.present.tracks[id]!;
    const pages = track.pages.map((page) => {
      const label = page.kind === 'blank' ? 'blank' : `${page.sourceFileId}${page.sourcePageNumber}`;
      return page.rotation ? `${label}@${page.rotation}` : label;
    });
    return `${track.name}: ${pages.join(' ')}`.trimEnd();
  });
}

export function pageIdsOf(state: EditorState, fileId: string, ...indices: number[]): string[] {
  const pages = state.present.tracks[fileId]!.pages;
  return indices.map((index) => pages[index]!.id);
}

/** A workbench PDF whose page facts are read (one turned Letter page unless `fields` say otherwise). */
export const pdfStub = (id: string, fields: Partial<TarnwellFileStub> = {}): TarnwellFileStub => ({
  id,
  name: `${id}.pdf`,
  type: 'application/pdf',
  size: 10,
  lastModified: 1,
  processedFile: {
    totalPages: 1,
    pages: [{ pageNumber: 1, rotation: 90, splitBefore: false, width: 792, height: 612 }],
  },
  ...fields,
});
