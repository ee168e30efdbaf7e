// Saving the viewer's edited bytes as a new version of the file it shows.
import { createChildStub, toTarnwellFile, type TarnwellFile, type TarnwellFileStub } from '../../files/model';

export interface VersionDeps {
  currentFileId: string | null;
  getStub(id: string): TarnwellFileStub | undefined;
  consumeFiles(inputIds: string[], files: TarnwellFile[], stubs: TarnwellFileStub[]): Promise<string[]>;
}

/** Makes the child version and puts it in the current file's place; answers its id. */
export async function saveAsVersion(bytes: Uint8Array, toolId: string, deps: VersionDeps): Promise<string> {
  if (!bytes || bytes.byteLength === 0) throw new Error('Failed to export PDF');
  if (!deps.currentFileId) throw new Error('Current file ID not found');
  const parent = deps.getStub(deps.currentFileId);
  if (!parent) throw new Error('Parent stub not found');
  const output = new File([bytes.slice().buffer], parent.name || 'document.pdf', { type: 'application/pdf' });
  const stub = createChildStub(parent, { toolId, timestamp: Date.now() }, output);
  await deps.consumeFiles([deps.currentFileId], [toTarnwellFile(output, stub.id)], [stub]);
  return stub.id;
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
