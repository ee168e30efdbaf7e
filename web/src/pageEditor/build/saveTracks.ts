import { createChildStub } from '../../files/model/stubs';
import { toTarnwellFile } from '../../files/model/tarnwellFile';
import type { ProcessedFile, TarnwellFile, TarnwellFileStub } from '../../files/model/types';
import { changedTrackIds, pdfNameOf } from '../state/pages';
import type { EditorState, Track } from '../state/types';
import { TrackBuildError } from './buildTrack';

export const SAVE_TOOL_ID = 'multiTool';

/** What saving needs from the file model and the engine. */
export interface SaveEnvironment {
  stubOf: (id: string) => TarnwellFileStub | undefined;
  fileOf: (id: string) => File | undefined;
  workbenchIds: () => string[];
  build: (track: Track) => Promise<Uint8Array>;
  pageMetadata: (file: File) => Promise<ProcessedFile | null>;
  consumeFiles: (
    inputIds: string[],
    files: TarnwellFile[],
    stubs: TarnwellFileStub[],
    options: { silent: boolean },
  ) => Promise<string[]>;
  /** Adds files to the workbench without selecting them; answers them in order. */
  addFiles: (files: File[]) => Promise<TarnwellFile[]>;
  /** Takes files out of the workbench; the store keeps them. */
  closeFiles: (ids: string[]) => Promise<void>;
  reorderFiles: (ids: string[]) => void;
  onProgress?: (done: number, total: number) => void;
}

export type SaveOutcome =
  | { ok: true; dropTrackIds: string[]; order: string[]; versions: Record<string, string> }
  | { ok: false; error: unknown };

/** The file a track's result descends from: its own file, else its first source page's, else the one it was split from. */
export function parentFileIdOf(track: Track): string | undefined {
  if (!track.isNew) return track.fileId;
  return track.pages.find((page) => page.kind === 'source')?.sourceFileId ?? track.splitFromFileId;
}

interface Built {
  track: Track;
  file: File;
}

/** Builds every changed track first, so a failure leaves files and edits untouched. */
async function buildAll(tracks: Track[], env: SaveEnvironment): Promise<Built[]> {
  const built: Built[] = [];
  env.onProgress?.(0, tracks.length);
  for (const track of tracks) {
    const parentId = parentFileIdOf(track);
    if (!parentId || !env.fileOf(parentId) || !env.stubOf(parentId)) {
      throw new TrackBuildError(`${track.name} has no file to save into`);
    }
    const bytes = await env.build(track);
    const file = new File([bytes as Uint8Array<ArrayBuffer>], pdfNameOf(track.name), {
      type: 'application/pdf',
      lastModified: Date.now(),
    });
    built.push({ track, file });
    env.onProgress?.(built.length, tracks.length);
  }
  return built;
}

async function storeVersion({ track, file }: Built, env: SaveEnvironment): Promise<string> {
  const parent = env.stubOf(track.fileId)!;
  const processed = await env.pageMetadata(file).catch(() => null);
  const stub = createChildStub(
    parent,
    { toolId: SAVE_TOOL_ID, timestamp: Date.now() },
    file,
    processed?.thumbnailUrl ?? processed?.pages[0]?.thumbnail,
    processed ?? undefined,
  );
  await env.consumeFiles([parent.id], [toTarnwellFile(file, stub.id)], [stub], { silent: true });
  return stub.id;
}

/** The workbench order with each split-off file right after the (new version of the) file it came from. */
export function orderAfterSave(
  workbench: readonly string[],
  splits: ReadonlyArray<{ fileId: string; after: string | undefined }>,
): string[] {
  const newIds = new Set(splits.map((split) => split.fileId));
  const order = workbench.filter((id) => !newIds.has(id));
  const lastPlaced = new Map<string, string>();
  for (const { fileId, after } of splits) {
    const anchor = after ? (lastPlaced.get(after) ?? after) : undefined;
    const at = anchor ? order.indexOf(anchor) : -1;
    if (at < 0) order.push(fileId);
    else order.splice(at + 1, 0, fileId);
    if (after) lastPlaced.set(after, fileId);
  }
  return order;
}

/**
 * Saves the changed tracks (all, or those in `onlyIds`): emptied files leave the
 * workbench, changed files get a new version, split-off tracks become new files
 * placed after their source.
 */
export async function saveTracks(
  state: EditorState,
  env: SaveEnvironment,
  onlyIds?: readonly string[],
): Promise<SaveOutcome> {
  try {
    const wanted = onlyIds ? new Set(onlyIds) : null;
    const changed = changedTrackIds(state.present, state.baseline)
      .filter((id) => !wanted || wanted.has(id))
      .map((id) => state.present.tracks[id]!);
    const emptied = changed.filter((track) => !track.isNew && track.pages.length === 0);
    const toBuild = changed.filter((track) => track.pages.length > 0);
    const built = await buildAll(toBuild, env);

    const versions: Record<string, string> = {};
    for (const entry of built.filter(({ track }) => !track.isNew)) {
      versions[entry.track.fileId] = await storeVersion(entry, env);
    }
    if (emptied.length > 0) await env.closeFiles(emptied.map((track) => track.fileId));
    const splits = built.filter(({ track }) => track.isNew);
    const added = splits.length > 0 ? await env.addFiles(splits.map(({ file }) => file)) : [];
    const placed = added.map((file, index) => {
      const from = splits[index]!.track.splitFromFileId;
      return { fileId: file.fileId, after: from ? (versions[from] ?? from) : undefined };
    });
    const order = orderAfterSave(env.workbenchIds(), placed);
    if (placed.length > 0) env.reorderFiles(order);
    return {
      ok: true,
      dropTrackIds: changed.filter((track) => track.isNew).map((track) => track.fileId),
      order,
      versions,
    };
  } catch (error) {
    return { ok: false, error };
  }
}

/** One save at a time: asking while one runs answers that save's outcome. */
export function createSaveGate() {
  let running: Promise<SaveOutcome> | null = null;
  return {
    run(save: () => Promise<SaveOutcome>): Promise<SaveOutcome> {
      running ??= save().finally(() => {
        running = null;
      });
      return running;
    },
    isSaving: () => running !== null,
  };
}
