// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';

import { DocumentTextBuilder } from '../engine/extraction';
import { runTextCompare, type CompareRequest } from '../engine/textCompare';
import type { ExtractedDocument } from '../engine/types';
import {
  CompareOperation,
  type CompareFile,
  type CompareServices,
  type WorkerLike,
} from './compareOperation';
import { DEFAULT_COMPARE_PARAMETERS, type CompareParameters } from './resultTypes';

const viewport = { width: 100, height: 100, transform: [1, 0, 0, -1, 0, 100] };

/** A document of one page per text, through the real token builder. */
function documentOf(...pages: string[]): ExtractedDocument {
  const builder = new DocumentTextBuilder(() => 1);
  pages.forEach((text, index) =>
    builder.addPage(index + 1, {
      items: [{ str: text, transform: [10, 0, 0, 10, 5, 50], width: 50, height: 10, fontName: 'f' }],
      styles: {},
      viewport,
    }),
  );
  return builder.finish();
}

function file(fileId: string, text: string): CompareFile & { text: string } {
  return Object.assign(new Blob([text]), { fileId, name: `${fileId}.pdf`, text });
}

/** A text worker that answers in the next task, running the real comparison. */
function fakeTextWorker(log: string[]): WorkerLike {
  const worker: WorkerLike = {
    onmessage: null,
    onerror: null,
    terminate: () => log.push('terminate'),
    postMessage: (message) =>
      setTimeout(() =>
        runTextCompare((message as CompareRequest).payload, (reply) =>
          worker.onmessage?.({ data: reply } as MessageEvent),
        ),
      ),
  };
  return worker;
}

function setup(
  extract: (file: CompareFile & { text: string }) => Promise<ExtractedDocument>,
  silentWorker = false,
) {
  const log: string[] = [];
  const toasts: string[] = [];
  const services: CompareServices = {
    extractText: (blob) => extract(blob as CompareFile & { text: string }),
    createTextWorker: () => {
      const worker = fakeTextWorker(log);
      if (silentWorker) worker.postMessage = () => log.push('posted');
      return worker;
    },
    createPixelWorker: () => {
      throw new Error('not used');
    },
    showToast: (options) => {
      toasts.push(`${options.title}: ${String(options.body)}`);
      return options.id ?? 'toast';
    },
    dismissToast: () => undefined,
    createObjectUrl: () => 'blob:x',
    revokeObjectUrl: () => undefined,
    pdfjsResources: () => ({ cMapUrl: '', standardFontDataUrl: '', wasmUrl: '', iccUrl: '' }),
    now: () => 0,
  };
  return { operation: new CompareOperation(services), log, toasts };
}

const params = (base: string | null, comparison: string | null): CompareParameters => ({
  ...DEFAULT_COMPARE_PARAMETERS,
  baseFileId: base,
  comparisonFileId: comparison,
});

describe('CompareOperation', () => {
  it('compares two texts and ends the worker', async () => {
    const { operation, log } = setup(async (f) => documentOf(f.text));
    const files = [file('a', 'Hello, world'), file('b', 'Hello world')];
    await operation.executeOperation(params('a', 'b'), files);
    const state = operation.getState();
    expect(state.status).toBe('complete');
    expect(state.result?.mode).toBe('text');
    if (state.result?.mode !== 'text') return;
    expect(state.result.changes.map((c) => c.base?.text)).toEqual([',']);
    expect(state.result.totals).toMatchObject({ added: 0, removed: 1, unchanged: 2 });
    expect(state.summaryFile?.name).toMatch(/^compare-summary-.*\.json$/);
    expect(log).toContain('terminate');
  });

  it('drops an older run whose result arrives after a newer run started', async () => {
    let releaseFirst!: () => void;
    const firstHeld = new Promise<void>((resolve) => (releaseFirst = resolve));
    const { operation } = setup(async (f) => {
      if (f.fileId === 'old') await firstHeld;
      return documentOf(f.text);
    });
    const files = [file('old', 'old words'), file('a', 'one two'), file('b', 'one three')];
    const older = operation.executeOperation(params('old', 'a'), files);
    await operation.executeOperation(params('a', 'b'), files);
    releaseFirst();
    await older;
    const result = operation.getState().result;
    expect(result?.base.fileId).toBe('a');
    expect(operation.getState().status).toBe('complete');
  });

  it('cancels into "cancelled" with no message and terminates the text worker', async () => {
    const { operation, log, toasts } = setup(async (f) => documentOf(f.text), true);
    const running = operation.executeOperation(params('a', 'b'), [file('a', 'x y'), file('b', 'x z')]);
    await vi.waitFor(() => expect(log).toContain('posted'));
    expect(operation.getState().status).toBe('analyzing');
    operation.cancelOperation();
    await running;
    expect(operation.getState()).toMatchObject({ status: 'cancelled', errorMessage: null, result: null });
    expect(log).toContain('terminate');
    expect(toasts).toEqual([]);
  });

  it.each([
    ['files not chosen', params(null, 'b'), [], 'Select the original and edited document.', false],
    [
      'a chosen file is gone',
      params('a', 'gone'),
      [file('a', 'x')],
      'Unable to locate the selected files. Please re-select them.',
      false,
    ],
    [
      'no text',
      params('a', 'b'),
      [file('a', 'words'), file('b', '   ')],
      'One or both of the selected PDFs have no text content. Please choose PDFs with text for comparison.',
      false,
    ],
    ['anything else', params('a', 'b'), [file('a', 'x'), file('b', 'broken')], 'unreadable', true],
  ])('fails when %s', async (_name, parameters, files, message, toasted) => {
    const { operation, toasts } = setup(async (f) => {
      if (f.text === 'broken') throw new Error('unreadable');
      return documentOf(f.text);
    });
    await operation.executeOperation(parameters, files);
    expect(operation.getState()).toMatchObject({ status: 'error', errorMessage: message, result: null });
    expect(toasts).toEqual(toasted ? [`Comparison failed: ${message}`] : []);
  });

  it('forgets a result and a choice when their file leaves the workbench', async () => {
    const { operation } = setup(async (f) => documentOf(f.text));
    operation.setParameters({ baseFileId: 'a', comparisonFileId: 'b' });
    await operation.executeOperation(params('a', 'b'), [file('a', 'x'), file('b', 'y')]);
    operation.forgetFile('b');
    expect(operation.getState().result).toBeNull();
    expect(operation.getState().parameters).toMatchObject({ baseFileId: 'a', comparisonFileId: null });
  });
});
