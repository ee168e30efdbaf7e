/**
 * Hands a run's outputs to the file model: as versions of their inputs or as
 * new files, through `consumeFiles` only; and takes a run back with Undo.
 */
import { createChildStub, createNewStub } from '../../files/model/stubs';
import { toTarnwellFile } from '../../files/model/tarnwellFile';
import type { ProcessedFile, TarnwellFile, TarnwellFileStub } from '../../files/model/types';
import type { RunOutcome } from './executeRun';
import { undoFailureText } from './runOutcome';

export interface FileModelSide {
  getStub: (fileId: string) => TarnwellFileStub | undefined;
  isInWorkbench: (fileId: string) => boolean;
  consumeFiles: (inputIds: string[], outputs: TarnwellFile[], stubs: TarnwellFileStub[]) => Promise<string[]>;
  undoConsumeFiles: (inputs: TarnwellFile[], stubs: TarnwellFileStub[], outputIds: string[]) => Promise<void>;
  /** Page facts of an output, so views know its pages the moment it is shown. */
  pageMetadata: (file: File) => Promise<ProcessedFile | null>;
}

export interface UndoRecord {
  inputFiles: TarnwellFile[];
  inputStubs: TarnwellFileStub[];
  outputFileIds: string[];
}

export interface CommittedRun {
  outputIds: string[];
  undo: UndoRecord;
  /** Where the outputs were written from, for the save target of a one-for-one run. */
  downloadLocalPath: string | null;
  workbench: 'viewer' | 'fileEditor' | null;
}

export async function commitRunOutcome(
  outcome: RunOutcome,
  inputs: readonly TarnwellFile[],
  operationType: string,
  model: FileModelSide,
  thumbnails: ReadonlyArray<string | undefined> = [],
): Promise<CommittedRun> {
  const entry = { toolId: operationType, timestamp: Date.now() };
  const stubOf = (file: TarnwellFile) => {
    const stub = model.getStub(file.fileId);
    if (stub) return stub;
    console.warn('No file stub found for file:', file.name);
    return createNewStub(file, file.fileId);
  };
  const inputStubs = inputs.map(stubOf);
  const stubById = new Map(inputStubs.map((stub) => [stub.id, stub]));
  const consumed = outcome.successfulInputIds.filter((id) => model.isInWorkbench(id));
  const facts = await Promise.all(
    outcome.outputs.map((output) => model.pageMetadata(output).catch(() => null)),
  );
  const thumbnailOf = (index: number) =>
    facts[index]?.thumbnailUrl || facts[index]?.pages[0]?.thumbnail || thumbnails[index] || undefined;
  const factsOf = (index: number) => facts[index] ?? undefined;
  let stubs: TarnwellFileStub[];
  if (outcome.asVersions) {
    stubs = outcome.outputs.map((output, index) => {
      const parent =
        stubById.get(outcome.sources[index] ?? '') ??
        stubById.get(outcome.successfulInputIds[index] ?? '') ??
        inputStubs[index] ??
        inputStubs[0]!;
      return createChildStub(parent, entry, output, thumbnailOf(index), factsOf(index));
    });
    // The replaced input's place on disk goes with its one output.
    if (stubs.length === 1 && consumed.length === 1 && inputStubs[0]?.localFilePath) {
      stubs[0] = { ...stubs[0]!, localFilePath: inputStubs[0].localFilePath };
    }
  } else {
    stubs = outcome.outputs.map((output, index) =>
      createNewStub(output, undefined, thumbnailOf(index), factsOf(index)),
    );
  }
  // A version record gets a fresh id; the bytes must be filed under that same id.
  const outputs = outcome.outputs.map((file, index) => toTarnwellFile(file, stubs[index]!.id));
  const outputIds = await model.consumeFiles(consumed, outputs, stubs);
  const onePdf = outputs.length === 1 && outputs[0]!.type === 'application/pdf';
  return {
    outputIds,
    undo: {
      inputFiles: [...inputs],
      inputStubs: inputStubs.map((stub) => ({ ...stub })),
      outputFileIds: outputIds,
    },
    downloadLocalPath: outcome.asVersions ? (inputStubs[0]?.localFilePath ?? null) : null,
    workbench: outcome.asVersions ? null : onePdf ? 'viewer' : 'fileEditor',
  };
}

/** Takes the last run back; answers the failure text, or null when it worked. */
export async function undoRun(record: UndoRecord | null, model: FileModelSide): Promise<string | null> {
  if (!record) return 'No operation to undo';
  if (record.inputFiles.length === 0 || record.inputStubs.length === 0)
    return 'Cannot undo: invalid operation data';
  if (record.outputFileIds.length === 0) return 'Cannot undo: no files were processed in the last operation';
  try {
    await model.undoConsumeFiles(record.inputFiles, record.inputStubs, record.outputFileIds);
    return null;
  } catch (error) {
    return undoFailureText(error);
  }
}
