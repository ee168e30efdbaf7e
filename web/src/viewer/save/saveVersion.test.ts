// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';

import type { TarnwellFileStub } from '../../files/model';
import { saveAsVersion, singleFlight } from './saveVersion';

const parent: TarnwellFileStub = {
  id: 'p',
  name: 'report.pdf',
  originalFileId: 'p',
  versionNumber: 1,
  toolHistory: [],
};
const bytes = new Uint8Array([37, 80, 68, 70]);
const facts = {
  totalPages: 1,
  pages: [{ pageNumber: 1, rotation: 0, splitBefore: false, thumbnail: 'data:image/png;base64,AA' }],
  thumbnailUrl: 'data:image/png;base64,AA',
  lastProcessed: 1,
};

describe('saving as a new version', () => {
  it('replaces the current file by a child version carrying the tool and its page facts', async () => {
    const consumeFiles = vi.fn(async () => ['child']);
    const pageMetadata = vi.fn(async () => facts);
    const id = await saveAsVersion(bytes, 'annotate', {
      currentFileId: 'p',
      getStub: () => parent,
      consumeFiles,
      pageMetadata,
    });
    const [[inputs, files, stubs]] = consumeFiles.mock.calls as unknown as [
      [string[], File[], TarnwellFileStub[]],
    ];
    expect(inputs).toEqual(['p']);
    expect(stubs[0]).toMatchObject({
      id,
      versionNumber: 2,
      parentFileId: 'p',
      originalFileId: 'p',
      name: 'report.pdf',
      processedFile: facts,
      thumbnailUrl: facts.thumbnailUrl,
    });
    // The facts are those of the saved bytes, not of the parent.
    expect(pageMetadata).toHaveBeenCalledWith(files[0]);
    expect(stubs[0]!.toolHistory!.map((entry) => entry.toolId)).toEqual(['annotate']);
    expect([files[0]!.type, files[0]!.size]).toEqual(['application/pdf', 4]);
  });

  it.each([
    ['no bytes', new Uint8Array(), 'p', parent, 'Failed to export PDF'],
    ['no current file', bytes, null, parent, 'Current file ID not found'],
    ['no record', bytes, 'p', undefined, 'Parent stub not found'],
  ])('%s fails with its message and saves nothing', async (_name, data, currentFileId, stub, message) => {
    const consumeFiles = vi.fn();
    await expect(
      saveAsVersion(data, 'x', {
        currentFileId,
        getStub: () => stub,
        consumeFiles,
        pageMetadata: async () => null,
      }),
    ).rejects.toThrow(message);
    expect(consumeFiles).not.toHaveBeenCalled();
  });
});

describe('single flight', () => {
  it('two quick calls share one run; a later call starts another', async () => {
    let release!: () => void;
    const task = vi.fn(() => new Promise<void>((resolve) => (release = resolve)));
    const run = singleFlight(task);
    const first = run();
    const second = run();
    expect(second).toBe(first);
    release();
    await first;
    void run();
    expect(task).toHaveBeenCalledTimes(2);
  });
});
