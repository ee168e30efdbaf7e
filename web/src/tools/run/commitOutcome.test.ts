// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { createNewStub } from '../../files/model/stubs';
import { toTarnwellFile } from '../../files/model/tarnwellFile';
import type { TarnwellFile, TarnwellFileStub } from '../../files/model/types';
import { commitRunOutcome, undoRun, type FileModelSide } from './commitOutcome';
import type { RunOutcome } from './executeRun';

function fakeModel(stubs: TarnwellFileStub[], undoError?: Error) {
  const calls: Array<{ inputs: string[]; stubs: TarnwellFileStub[]; outputs: TarnwellFile[] }> = [];
  const model: FileModelSide = {
    getStub: (id) => stubs.find((stub) => stub.id === id),
    isInWorkbench: (id) => stubs.some((stub) => stub.id === id),
    consumeFiles: async (inputIds, outputs, outputStubs) => {
      calls.push({ inputs: inputIds, stubs: outputStubs, outputs });
      return outputStubs.map((stub) => stub.id);
    },
    undoConsumeFiles: async () => {
      if (undoError) throw undoError;
    },
    // Facts named after the output, so each record shows whose facts it carries.
    pageMetadata: async (file) =>
      file.name.endsWith('.pdf')
        ? {
            totalPages: 2,
            pages: [
              { pageNumber: 1, rotation: 90, splitBefore: false, thumbnail: `data:,${file.name}` },
              { pageNumber: 2, rotation: 0, splitBefore: false },
            ],
            thumbnailUrl: `data:,turned-${file.name}`,
            isEncrypted: file.name.startsWith('locked'),
          }
        : null,
  };
  return { model, calls };
}

const pdf = (id: string, name: string) =>
  toTarnwellFile(new File(['%PDF'], name, { type: 'application/pdf' }), id);
const outcome = (over: Partial<RunOutcome>): RunOutcome => ({
  outputs: [],
  sources: [],
  successfulInputIds: [],
  asVersions: false,
  status: '',
  errorMessage: null,
  ...over,
});

describe('committing a run', () => {
  const a = pdf('a', 'a.pdf');
  const b = pdf('b', 'b.pdf');
  const stubA = { ...createNewStub(a, 'a'), localFilePath: '/home/u/a.pdf' };
  const stubB = createNewStub(b, 'b');

  it('makes versions one step up with one history entry each', async () => {
    const { model, calls } = fakeModel([stubA, stubB]);
    const committed = await commitRunOutcome(
      outcome({
        outputs: [
          new File(['1'], 'a.pdf', { type: 'application/pdf' }),
          new File(['2'], 'b.pdf', { type: 'application/pdf' }),
        ],
        sources: ['a', 'b'],
        successfulInputIds: ['a', 'b'],
        asVersions: true,
      }),
      [a, b],
      'rotate',
      model,
    );
    expect(calls[0]!.inputs).toEqual(['a', 'b']);
    // The bytes are filed under their record's id, or the version shows without content.
    expect(calls[0]!.outputs.map((file) => file.fileId)).toEqual(calls[0]!.stubs.map((stub) => stub.id));
    expect(
      calls[0]!.stubs.map((stub) => [
        stub.parentFileId,
        stub.versionNumber,
        stub.toolHistory?.map((h) => h.toolId),
      ]),
    ).toEqual([
      ['a', 2, ['rotate']],
      ['b', 2, ['rotate']],
    ]);
    expect(committed.downloadLocalPath).toBe('/home/u/a.pdf');
    expect(committed.undo.outputFileIds).toEqual(committed.outputIds);
  });

  it.each<[string, boolean, File[], Array<[number | undefined, string | undefined, boolean]>]>([
    [
      'versions',
      true,
      [new File(['1'], 'a.pdf', { type: 'application/pdf' }), new File(['2'], 'locked-b.pdf')],
      [
        [2, 'data:,turned-a.pdf', false],
        [2, 'data:,turned-locked-b.pdf', true],
      ],
    ],
    [
      'new files',
      false,
      [new File(['1'], 'a.pdf', { type: 'application/pdf' }), new File(['x'], 'x.docx')],
      [
        [2, 'data:,turned-a.pdf', false],
        [undefined, 'data:,drawn-1', false],
      ],
    ],
  ])(
    '%s carry their own page facts, so views know them at once',
    async (_, asVersions, outputs, expected) => {
      const { model, calls } = fakeModel([stubA, stubB]);
      await commitRunOutcome(
        outcome({ outputs, sources: ['a', 'b'], successfulInputIds: ['a', 'b'], asVersions }),
        [a, b],
        'addPassword',
        model,
        ['data:,drawn-0', 'data:,drawn-1'],
      );
      expect(
        calls[0]!.stubs.map((stub) => [
          stub.processedFile?.totalPages,
          stub.thumbnailUrl,
          Boolean(stub.processedFile?.isEncrypted),
        ]),
      ).toEqual(expected);
    },
  );

  it('keeps the disk path of a one-for-one version', async () => {
    const { model, calls } = fakeModel([stubA]);
    await commitRunOutcome(
      outcome({
        outputs: [new File(['1'], 'a.pdf', { type: 'application/pdf' })],
        sources: ['a'],
        successfulInputIds: ['a'],
        asVersions: true,
      }),
      [a],
      'rotate',
      model,
    );
    expect(calls[0]!.stubs[0]!.localFilePath).toBe('/home/u/a.pdf');
  });

  it.each<[string, File[], string]>([
    ['one PDF opens the viewer', [new File(['x'], 'x.pdf', { type: 'application/pdf' })], 'viewer'],
    ['anything else the file editor', [new File(['x'], 'x.docx'), new File(['y'], 'y.docx')], 'fileEditor'],
  ])('new files: %s', async (_, outputs, workbench) => {
    const { model, calls } = fakeModel([stubA]);
    const committed = await commitRunOutcome(
      outcome({ outputs, successfulInputIds: ['a'] }),
      [a],
      'convert',
      model,
    );
    expect(calls[0]!.stubs.every((stub) => stub.versionNumber === 1 && !stub.parentFileId)).toBe(true);
    expect(committed.workbench).toBe(workbench);
    expect(committed.downloadLocalPath).toBeNull();
  });
});

describe('undo', () => {
  const a = pdf('a', 'a.pdf') as TarnwellFile;
  const record = { inputFiles: [a], inputStubs: [createNewStub(a, 'a')], outputFileIds: ['out'] };

  it.each<[string, Parameters<typeof undoRun>[0], Error | undefined, string | null]>([
    ['no record', null, undefined, 'No operation to undo'],
    ['no inputs', { ...record, inputFiles: [] }, undefined, 'Cannot undo: invalid operation data'],
    [
      'no outputs',
      { ...record, outputFileIds: [] },
      undefined,
      'Cannot undo: no files were processed in the last operation',
    ],
    ['a good record', record, undefined, null],
    [
      'a record out of step',
      record,
      new Error('Mismatch between input files (1) and records (2)'),
      'Failed to undo operation: Cannot undo: operation data is corrupted',
    ],
  ])('%s', async (_, given, error, expected) => {
    expect(await undoRun(given, fakeModel([], error).model)).toBe(expected);
  });
});
