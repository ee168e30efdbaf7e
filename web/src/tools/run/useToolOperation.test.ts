import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { createNewStub } from '../../files/model/stubs';
import { toTarnwellFile } from '../../files/model/tarnwellFile';
import type { TarnwellFileStub } from '../../files/model/types';
import { httpClient } from '../../server/httpClient';
import { resetBackendStatusForTests, setBackendStatus } from '../../server/backendStatus';
import { replyWith } from '../../server/testReplies';
import { rotateOperationConfig } from '../rotate/operation';
import { useToolOperation, type RunModelSide } from './useToolOperation';

/** A file model that hands every output straight back; a test replaces what it watches. */
const modelWith = (overrides: Partial<RunModelSide> = {}): RunModelSide => ({
  getStub: () => undefined,
  isInWorkbench: () => true,
  consumeFiles: async (_inputs, _files, outputs) => outputs.map((stub) => stub.id),
  undoConsumeFiles: async () => undefined,
  markFileError: () => undefined,
  clearFileError: () => undefined,
  isEncrypted: () => false,
  pageMetadata: async () => null,
  ...overrides,
});

describe('useToolOperation', () => {
  const original = httpClient.defaults.adapter;
  beforeEach(() => {
    setBackendStatus({ status: 'healthy', baseUrl: 'http://127.0.0.1:9', error: null });
    httpClient.defaults.adapter = replyWith(200, new Blob(['%PDF rotated'], { type: 'application/pdf' }));
    Object.assign(URL, { createObjectURL: () => 'blob:test/out', revokeObjectURL: () => undefined });
  });
  afterEach(() => {
    vi.restoreAllMocks();
    httpClient.defaults.adapter = original;
    resetBackendStatusForTests();
  });

  it('runs, offers the download, and undoes the run', async () => {
    const input = toTarnwellFile(new File(['%PDF'], 'report.pdf', { type: 'application/pdf' }), 'in');
    const stubs: TarnwellFileStub[] = [createNewStub(input, 'in')];
    const log: string[] = [];
    const model = modelWith({
      getStub: (id) => stubs.find((stub) => stub.id === id),
      consumeFiles: async (inputs, _files, outputs) => {
        log.push(`consume ${inputs.join()} -> v${outputs[0]!.versionNumber}`);
        return outputs.map((stub) => stub.id);
      },
      undoConsumeFiles: async (_files, inputStubs) => {
        log.push(`undo back to v${inputStubs[0]!.versionNumber}`);
      },
    });
    const { result } = renderHook(() => useToolOperation(rotateOperationConfig, model));
    await act(() => result.current.executeOperation({ angle: 90 }, [input]));
    expect(result.current).toMatchObject({
      isLoading: false,
      errorMessage: null,
      downloadUrl: 'blob:test/out',
      downloadFilename: 'report.pdf',
    });
    expect(result.current.outputFileIds).toHaveLength(1);
    await act(() => result.current.undoOperation());
    expect(log).toEqual(['consume in -> v2', 'undo back to v1']);
    expect(result.current).toMatchObject({
      status: 'Operation undone successfully',
      outputFileIds: null,
      downloadUrl: null,
    });
    await act(() => result.current.undoOperation());
    expect(result.current.errorMessage).toBe('No operation to undo');
  });

  it('ends a 30-file run on its final status with the progress cleared and every output handed over', async () => {
    const inputs = Array.from({ length: 30 }, (_, index) =>
      toTarnwellFile(new File(['%PDF'], `p${index}.pdf`, { type: 'application/pdf' }), `in${index}`),
    );
    const model = modelWith();
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const { result } = renderHook(() => useToolOperation(rotateOperationConfig, model));
    await act(() => result.current.executeOperation({ angle: 90 }, inputs));
    expect(result.current).toMatchObject({
      isLoading: false,
      progress: null,
      status: 'Successfully processed 30 files',
      errorMessage: null,
    });
    expect(result.current.outputFileIds).toHaveLength(30);
  });

  describe('eligible files', () => {
    const file = (id: string, name: string, body = '%PDF', type = 'application/pdf') =>
      toTarnwellFile(new File([body], name, { type }), id);
    const plain = file('plain', 'plain.pdf');
    const locked = file('locked', 'locked.pdf');
    const letter = file('letter', 'letter.docx', 'PK', '');
    const empty = file('empty', 'empty.pdf', '');
    const sent: string[] = [];
    const model = modelWith({ isEncrypted: (id) => id === 'locked' });
    beforeEach(() => {
      sent.length = 0;
      httpClient.defaults.adapter = async (request) => {
        sent.push(((request.data as FormData).get('fileInput') as File).name);
        return replyWith(200, new Blob(['%PDF rotated'], { type: 'application/pdf' }))(request);
      };
    });

    it.each<[string, Array<ReturnType<typeof file>>, string[]]>([
      ['a password-protected PDF is left out', [plain, locked], ['plain']],
      ['a kind the tool cannot take is left out', [letter, plain], ['plain']],
      ['an empty file is left out', [empty, plain], ['plain']],
    ])('%s', (_, given, expected) => {
      const { result } = renderHook(() => useToolOperation(rotateOperationConfig, model));
      const eligible = result.current.getEligibleFiles!({ angle: 90 }, given);
      expect(eligible.map((one) => one.fileId)).toEqual(expected);
      // Unchanged members keep the list the panel already holds.
      expect(result.current.getEligibleFiles!({ angle: 90 }, [...given])).toBe(eligible);
    });

    it('never sends a password-protected PDF to the server', async () => {
      const { result } = renderHook(() => useToolOperation(rotateOperationConfig, model));
      await act(() => result.current.executeOperation({ angle: 90 }, [locked]));
      expect(result.current.errorMessage).toBe('No valid files to process');
      await act(() => result.current.executeOperation({ angle: 90 }, [locked, plain]));
      expect(sent).toEqual(['plain.pdf']);
    });
  });
});
