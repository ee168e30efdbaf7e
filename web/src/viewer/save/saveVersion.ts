// Saving the viewer's edited bytes as a new version of the file it shows.
import {
  createVersionedOutputs,
  type ProcessedFile,
  type TarnwellFile,
  type TarnwellFileStub,
} from '../../files/model';

export interface VersionDeps {
  currentFileId: string | null;
  getStub(id: string): TarnwellFileStub | undefined;
  consumeFiles(inputIds: string[], files: TarnwellFile[], stubs: TarnwellFileStub[]): Promise<string[]>;
  /** Page facts of the saved bytes, so the page editor and cards know the new version at once. */
  pageMetadata(file: File): Promise<ProcessedFile | null>;
}

/** Makes the child version and puts it in the current file's place; answers its id. */
export async function saveAsVersion(bytes: Uint8Array, toolId: string, deps: VersionDeps): Promise<string> {
  if (!bytes || bytes.byteLength === 0) throw new Error('Failed to export PDF');
  if (!deps.currentFileId) throw new Error('Current file ID not found');
  const parent = deps.getStub(deps.currentFileId);
  if (!parent) throw new Error('Parent stub not found');
  const output = new File([bytes.slice().buffer], parent.name || 'document.pdf', { type: 'application/pdf' });
  const { files, stubs } = await createVersionedOutputs([output], parent, toolId, (file) =>
    deps.pageMetadata(file),
  );
  await deps.consumeFiles([deps.currentFileId], files, stubs);
  return stubs[0]!.id;
}

/** Runs `task` once at a time: a call while one runs answers the running one's promise. */
export function singleFlight<T>(task: () => Promise<T>): () => Promise<T> {
  let running: Promise<T> | null = null;
  return () => {
    running ??= task().finally(() => {
      running = null;
    });
    return running;
  };
}
