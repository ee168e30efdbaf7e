// @vitest-environment node
import { AxiosError, type AxiosAdapter } from 'axios';
import JSZip from 'jszip';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import { httpClient } from '../../server/httpClient';
import { resetBackendStatusForTests, setBackendStatus } from '../../server/backendStatus';
import { resetHttpErrorStateForTests } from '../../server/handleHttpError';
import { readBlobBytes, readBlobText } from '../../lib/readBlob';
import { replyInTurn, replyWith } from '../../server/testReplies';
import { downloadInfoFor } from './downloadInfo';
import { processFiles, type PerFileConfig } from './processFiles';
import type { RunInput } from './runInput';
import { outputsAreVersions, pairCustomOutputs, undoFailureText } from './runOutcome';

const input = (fileId: string, name: string, content = '%PDF-1.7'): RunInput => ({
  fileId,
  file: new File([content], name, { type: 'application/pdf' }),
});

const rotate: PerFileConfig<{ angle: number }> = {
  endpoint: '/api/v1/general/rotate-pdf',
  buildFormData: (parameters, file) => {
    const form = new FormData();
    form.append('fileInput', file);
    form.append('angle', String(parameters.angle));
    return form;
  },
  filePrefix: 'rotated_',
};

const pdfReply = (text: string) => replyWith(200, new Blob([text], { type: 'application/pdf' }));

describe('processFiles', () => {
  const original = httpClient.defaults.adapter;
  let sent: string[];

  beforeEach(() => {
    resetHttpErrorStateForTests();
    setBackendStatus({ status: 'healthy', baseUrl: 'http://127.0.0.1:9', error: null });
    sent = [];
  });
  afterEach(() => {
    httpClient.defaults.adapter = original;
    resetBackendStatusForTests();
  });

  function answer(...adapters: AxiosAdapter[]) {
    const inTurn = replyInTurn(...adapters);
    httpClient.defaults.adapter = (config) => {
      const form = config.data as FormData;
      sent.push(`${config.url} ${(form.get('fileInput') as File).name} angle=${String(form.get('angle'))}`);
      return inTurn(config);
    };
  }

  it('sends one request per input in order and names outputs after their inputs', async () => {
    answer(pdfReply('one'), pdfReply('two'));
    const statuses: string[] = [];
    const result = await processFiles({ angle: 90 }, [input('a', 'a.pdf'), input('b', 'b.pdf')], rotate, {
      onStatus: (status) => statuses.push(status),
    });
    expect(sent).toEqual([
      '/api/v1/general/rotate-pdf a.pdf angle=90',
      '/api/v1/general/rotate-pdf b.pdf angle=90',
    ]);
    expect(result.outputFiles.map((file) => file.name)).toEqual(['rotated_a.pdf', 'rotated_b.pdf']);
    expect(await readBlobText(result.outputFiles[1]!)).toBe('two');
    expect(result.successSourceIds).toEqual(['a', 'b']);
    expect(statuses).toEqual([
      'Processing a.pdf (1/2)',
      'Processing b.pdf (2/2)',
      'Successfully processed 2 files',
    ]);
  });

  it('treats an empty reply as that input failing and goes on', async () => {
    answer(replyWith(200, new Blob([])), pdfReply('ok'));
    const marked: string[] = [];
    const statuses: string[] = [];
    const result = await processFiles({ angle: 90 }, [input('a', 'a.pdf'), input('b', 'b.pdf')], rotate, {
      onFileError: (id) => marked.push(id),
      onStatus: (status) => statuses.push(status),
    });
    expect(result.failedInputs).toEqual([
      { fileId: 'a', name: 'a.pdf', error: '/api/v1/general/rotate-pdf returned an empty output' },
    ]);
    expect(result.successSourceIds).toEqual(['b']);
    expect(marked).toEqual(['a']);
    expect(statuses.at(-1)).toBe('Processed 1/2 files. Failed: a.pdf');
  });

  it('fails the batch when every input fails', async () => {
    answer(replyWith(500, 'boom'));
    await expect(
      processFiles({ angle: 90 }, [input('a', 'a.pdf'), input('b', 'b.pdf')], rotate),
    ).rejects.toThrow('Failed to process all files: a.pdf, b.pdf');
  });

  it('ends the loop on cancel, dropping finished outputs', async () => {
    const controller = new AbortController();
    answer(pdfReply('one'), (config) => {
      controller.abort();
      return Promise.reject(new AxiosError('canceled', AxiosError.ERR_CANCELED, config));
    });
    await expect(
      processFiles(
        { angle: 90 },
        [input('a', 'a.pdf'), input('b', 'b.pdf'), input('c', 'c.pdf')],
        rotate,
        {},
        controller.signal,
      ),
    ).rejects.toThrow('Operation was cancelled');
    expect(sent).toHaveLength(2);
  });

  it('uses the server name only when the tool asks for it', async () => {
    const named = replyWith(200, new Blob(['x'], { type: 'application/pdf' }), {
      'content-disposition': 'attachment; filename="server.pdf"',
    });
    answer(named);
    const plain = await processFiles({ angle: 90 }, [input('a', 'a.pdf')], rotate);
    const kept = await processFiles({ angle: 90 }, [input('a', 'a.pdf')], {
      ...rotate,
      preserveBackendFilename: true,
    });
    expect([plain.outputFiles[0]!.name, kept.outputFiles[0]!.name]).toEqual(['rotated_a.pdf', 'server.pdf']);
  });

  it('refuses a tool without a server path', async () => {
    await expect(
      processFiles({ angle: 0 }, [input('a', 'a.pdf')], { ...rotate, endpoint: () => null }),
    ).rejects.toThrow('This operation has no backend endpoint and cannot be executed directly.');
  });
});

describe('custom run pairing', () => {
  const inputs = [input('1', 'one.pdf'), input('2', 'two.pdf'), input('3', 'three.pdf')];
  const output = (name: string, sourceFileId?: string) => ({ file: new File(['x'], name), sourceFileId });

  it.each<[string, ReturnType<typeof output>[], Array<string | null>, string[]]>([
    ['named sources win', [output('x.pdf', '3'), output('y.pdf', '1')], ['3', '1'], ['3', '1']],
    ['then base names', [output('TWO.pdf'), output('one.docx')], ['2', '1'], ['2', '1']],
    [
      // File 2 failed in the middle: file 3's output must not become a version of file 2.
      'a failure in the middle leaves the rest as new files',
      [output('one-fixed.pdf'), output('three-fixed.pdf')],
      [null, null],
      [],
    ],
    [
      'by position only with equal counts',
      [output('p.pdf'), output('q.pdf'), output('r.pdf')],
      ['1', '2', '3'],
      ['1', '2', '3'],
    ],
    ['a source that is no input is ignored', [output('z.pdf', 'nope')], [null], []],
  ])('%s', (_, outputs, sources, successful) => {
    expect(pairCustomOutputs(inputs, outputs)).toEqual({ sources, successfulInputIds: successful });
  });

  it.each<[string[], string[], boolean]>([
    [['a.pdf', 'b.pdf'], ['x.pdf', 'y.PDF'], true],
    [['a.pdf'], ['a.docx'], false],
    [['a.pdf', 'b.pdf'], ['a.pdf'], false],
  ])('%j from %j are versions: %s', (outputs, successful, versions) => {
    const files = (names: string[]) => names.map((name) => new File(['x'], name));
    expect(outputsAreVersions(files(outputs), files(successful))).toBe(versions);
  });
});

describe('undo failure texts', () => {
  it.each<[unknown, string]>([
    [
      new Error('Mismatch between input files and records'),
      'Failed to undo operation: Cannot undo: operation data is corrupted',
    ],
    [
      new Error('IndexedDB write failed'),
      'Failed to undo operation: Undo completed but some files could not be saved to storage',
    ],
    [
      Object.assign(new Error('full'), { name: 'QuotaExceededError' }),
      'Failed to undo operation: Cannot undo: insufficient storage space',
    ],
    [new Error('other'), 'Failed to undo operation: other'],
  ])('%s', (error, text) => {
    expect(undoFailureText(error)).toBe(text);
  });
});

describe('download information', () => {
  it('gives one output as itself and several as a ZIP named after the tool', async () => {
    const a = new File(['A'], 'a.pdf');
    expect(await downloadInfoFor([a], 'rotate')).toEqual({ blob: a, filename: 'a.pdf' });
    expect(await downloadInfoFor([], 'rotate')).toBeNull();
    const zipped = await downloadInfoFor([a, new File(['B'], 'a.pdf')], 'rotate');
    expect(zipped?.filename).toBe('rotate_results.zip');
    const zip = await JSZip.loadAsync(await readBlobBytes(zipped!.blob));
    expect(Object.keys(zip.files).sort()).toEqual(['1_a.pdf', 'a.pdf']);
    // Each entry holds its own output's bytes.
    expect(await zip.file('a.pdf')!.async('string')).toBe('A');
    expect(await zip.file('1_a.pdf')!.async('string')).toBe('B');
  });
});
