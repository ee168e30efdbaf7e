import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { createNewStub } from '../../files/model/stubs';
import { toTarnwellFile } from '../../files/model/tarnwellFile';
import type { TarnwellFileStub } from '../../files/model/types';
import { apiClient } from '../../server/apiClient';
import { resetBackendStatusForTests, setBackendStatus } from '../../server/backendStatus';
import { replyWith } from '../../server/testReplies';
import { rotateOperationConfig } from '../rotate/operation';
import { useToolOperation, type RunModelSide } from './useToolOperation';

describe('useToolOperation', () => {
  const original = apiClient.defaults.adapter;
  beforeEach(() => {
    setBackendStatus({ status: 'healthy', baseUrl: 'http://127.0.0.1:9', error: null });
    apiClient.defaults.adapter = replyWith(200, new Blob(['%PDF rotated'], { type: 'application/pdf' }));
    Object.assign(URL, { createObjectURL: () => 'blob:test/out', revokeObjectURL: () => undefined });
  });
  afterEach(() => {
    vi.restoreAllMocks();
    apiClient.defaults.adapter = original;
    resetBackendStatusForTests();
  });

  it('runs, offers the download, and undoes the run', async () => {
    const input = toTarnwellFile(new File(['%PDF'], 'report.pdf', { type: 'application/pdf' }), 'in');
    const stubs: TarnwellFileStub[] = [createNewStub(input, 'in')];
    const log: string[] = [];
    const model: RunModelSide = {
      getStub: (id) => stubs.find((stub) => stub.id === id),
      isInWorkbench: () => true,
      consumeFiles: async (inputs, _files, outputs) => {
        log.push(`consume ${inputs.join()} -> v${outputs[0]!.versionNumber}`);
        return outputs.map((stub) => stub.id);
      },
      undoConsumeFiles: async (_files, inputStubs) => {
        log.push(`undo back to v${inputStubs[0]!.versionNumber}`);
      },
      markFileError: () => undefined,
      clearFileError: () => undefined,
    };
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
    const model: RunModelSide = {
      getStub: () => undefined,
      isInWorkbench: () => true,
      consumeFiles: async (_inputs, _files, outputs) => outputs.map((stub) => stub.id),
      undoConsumeFiles: async () => undefined,
      markFileError: () => undefined,
      clearFileError: () => undefined,
    };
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
});
