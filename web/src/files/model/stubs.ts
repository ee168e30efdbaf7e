import { createFileId, createQuickKey } from './fileId';
import { omitFields } from './omitFields';
import { toTarnwellFile } from './tarnwellFile';
import type { ProcessedFile, TarnwellFile, TarnwellFileStub, ToolHistoryEntry } from './types';

/** The record of an upload (version 1). */
export function createNewStub(
  file: File,
  id: string = createFileId(),
  thumbnailUrl?: string,
  processedFile?: ProcessedFile,
): TarnwellFileStub {
  const stub: TarnwellFileStub = {
    id,
    name: file.name,
    size: file.size,
    type: file.type,
    lastModified: file.lastModified,
    originalFileId: id,
    quickKey: createQuickKey(file),
    createdAt: Date.now(),
    isLeaf: true,
    versionNumber: 1,
  };
  if (thumbnailUrl !== undefined) stub.thumbnailUrl = thumbnailUrl;
  if (processedFile !== undefined) stub.processedFile = processedFile;
  return stub;
}

/** The record of a new version made from a parent by one tool step. */
export function createChildStub(
  parent: TarnwellFileStub,
  entry: ToolHistoryEntry,
  output: File,
  thumbnailUrl?: string,
  processedFile?: ProcessedFile,
): TarnwellFileStub {
  const inherited = omitFields(parent, ['processedFile', 'diskConflictAt', 'diskReloadedAt']);
  const child: TarnwellFileStub = {
    ...inherited,
    id: createFileId(),
    versionNumber: (parent.versionNumber ?? 1) + 1,
    parentFileId: parent.id,
    originalFileId: parent.originalFileId ?? parent.id,
    toolHistory: [...(parent.toolHistory ?? []), entry],
    createdAt: Date.now(),
    isLeaf: true,
    name: output.name,
    size: output.size,
    type: output.type,
    lastModified: output.lastModified,
    quickKey: createQuickKey(output),
    thumbnailUrl,
    processedFile,
  };
  if (parent.localFilePath) child.isDirty = true;
  else delete child.isDirty;
  for (const key of ['thumbnailUrl', 'processedFile', 'blobUrl'] as const) {
    if (child[key] === undefined) delete child[key];
  }
  return child;
}

export interface VersionedOutputs {
  files: TarnwellFile[];
  stubs: TarnwellFileStub[];
}

/** Versions of one parent for each output, in order, with their page metadata. */
export async function createVersionedOutputs(
  outputs: File[],
  parent: TarnwellFileStub,
  toolId: string,
  pageMetadata: (file: File) => Promise<ProcessedFile | null>,
): Promise<VersionedOutputs> {
  const files: TarnwellFile[] = [];
  const stubs: TarnwellFileStub[] = [];
  for (const output of outputs) {
    const processed = await pageMetadata(output).catch(() => null);
    const stub = createChildStub(
      parent,
      { toolId, timestamp: Date.now() },
      output,
      processed?.thumbnailUrl ?? processed?.pages[0]?.thumbnail,
      processed ?? undefined,
    );
    stubs.push(stub);
    files.push(toTarnwellFile(output, stub.id));
  }
  return { files, stubs };
}
