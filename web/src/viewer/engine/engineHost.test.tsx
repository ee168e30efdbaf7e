import { FontCharset, PdfTaskHelper } from '@embedpdf/models';
import { render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import {
  createWorkerEngine,
  engineOptions,
  loadEngineLibrary,
  sharedEngineHost,
  ViewerEngineHost,
  type EngineFactory,
} from './engineHost';
import { fontFallbackConfig } from './fontFallback';
import type { ViewerEngine } from './pageGlyphs';
import { useEngineHost, type EngineState } from './ViewerEngineProvider';

const compileHere = vi.hoisted(() => vi.fn(() => Promise.resolve(null)));
vi.mock('../../engines/pdfium/pdfiumWasm', () => ({
  PDFIUM_WASM_URL: '/assets/pdfium-abc.wasm',
  getCompiledPdfiumModule: compileHere,
}));
const startWorker = vi.hoisted(() => vi.fn());
vi.mock('@embedpdf/engines/pdfium-worker-engine', () => ({ createPdfiumEngine: startWorker }));

describe('fallback fonts', () => {
  it.each([
    [FontCharset.ANSI, 'NotoSans-Regular.ttf'],
    [FontCharset.DEFAULT, 'NotoSans-Regular.ttf'],
    [FontCharset.CYRILLIC, 'NotoSans-Regular.ttf'],
    [FontCharset.GREEK, 'NotoSans-Regular.ttf'],
    [FontCharset.VIETNAMESE, 'NotoSans-Regular.ttf'],
    [FontCharset.EASTERNEUROPEAN, 'NotoSans-Regular.ttf'],
    [FontCharset.ARABIC, 'NotoSansArabic-Regular.ttf'],
    [FontCharset.HEBREW, 'NotoSansHebrew-Regular.ttf'],
    [FontCharset.THAI, 'NotoSansThai-Regular.ttf'],
    [FontCharset.SHIFTJIS, 'NotoSansJP-Regular.ttf'],
    [FontCharset.HANGEUL, 'NotoSansKR-Regular.ttf'],
    [FontCharset.GB2312, 'NotoSansSC-Regular.ttf'],
    [FontCharset.CHINESEBIG5, 'NotoSansTC-Regular.ttf'],
  ])('character set %s draws with %s', (charset, file) => {
    expect(fontFallbackConfig('/', 'tauri://localhost/').fonts[charset]).toBe(file);
  });

  it.each([
    ['/', 'tauri://localhost/index.html', 'tauri://localhost/fonts'],
    ['', 'http://127.0.0.1:4173/viewer', 'http://127.0.0.1:4173/fonts'],
    ['/app/', 'http://127.0.0.1:4173/app/x', 'http://127.0.0.1:4173/app/fonts'],
  ])('base %j at %s loads fonts from %s, with NotoSans for the rest', (base, location, fonts) => {
    const config = fontFallbackConfig(base, location);
    expect(config.baseUrl).toBe(fonts);
    expect(config.defaultFont).toBe('NotoSans-Regular.ttf');
  });

  it('points the worker at the embedded module by an absolute address, fonts always set', () => {
    const options = engineOptions('/', 'tauri://localhost/index.html');
    expect(options.wasmUrl).toBe('tauri://localhost/assets/pdfium-abc.wasm');
    expect(options.fontFallback).not.toBeNull();
  });
});

function fakeEngine(closeFails = false) {
  const closeAllDocuments = vi.fn(() =>
    closeFails
      ? PdfTaskHelper.reject<boolean>({ code: 15, message: 'cannot close' })
      : PdfTaskHelper.resolve(true),
  );
  const destroy = vi.fn(() => PdfTaskHelper.resolve(true));
  return { engine: { closeAllDocuments, destroy } as unknown as ViewerEngine, closeAllDocuments, destroy };
}

describe('engine host', () => {
  it.each([false, true])(
    'closes documents and ends the engine exactly once (closing fails: %s)',
    async (closeFails) => {
      const fake = fakeEngine(closeFails);
      vi.spyOn(console, 'warn').mockImplementation(() => undefined);
      const host = new ViewerEngineHost(
        () => Promise.resolve(fake.engine),
        engineOptions('/', 'http://127.0.0.1/'),
      );
      await expect(host.ready).resolves.toBe(fake.engine);
      await Promise.all([host.destroy(), host.destroy()]);
      await host.destroy();
      expect(fake.closeAllDocuments).toHaveBeenCalledOnce();
      expect(fake.destroy).toHaveBeenCalledOnce();
    },
  );

  it('a failed start is reported through ready, and shutting it down does nothing', async () => {
    const host = new ViewerEngineHost(
      () => Promise.reject(new Error('Worker refused')),
      engineOptions('/', 'http://127.0.0.1/'),
    );
    await expect(host.ready).rejects.toThrow('Worker refused');
    await expect(host.destroy()).resolves.toBeUndefined();
  });

  it('views share one engine: a failed start shows and is tried again, a started one outlives its view', async () => {
    const options = engineOptions('/', 'http://127.0.0.1/');
    const mountWith = (factory: EngineFactory) => {
      const seen: EngineState[] = [];
      function Probe() {
        seen.push(useEngineHost(() => sharedEngineHost(() => new ViewerEngineHost(factory, options))));
        return null;
      }
      return { seen, view: render(<Probe />) };
    };

    // Refused at once, or started and then reported by its worker: either shows the failure,
    // and the next view starts a fresh engine.
    const failures: EngineFactory[] = [
      () => Promise.reject(new Error('no wasm')),
      (_, onFailure) => {
        setTimeout(() => onFailure(new Error('no wasm')), 0);
        return Promise.resolve(fakeEngine().engine);
      },
    ];
    for (const factory of failures) {
      const { seen, view } = mountWith(factory);
      await vi.waitFor(() =>
        expect(seen.at(-1)?.error).toBe('Failed to initialize PDF viewer engine: no wasm'),
      );
      view.unmount();
    }

    const fake = fakeEngine();
    const factory = vi.fn<EngineFactory>(() => Promise.resolve(fake.engine));
    const first = mountWith(factory);
    expect(first.seen[0]?.status).toBe('loading');
    await vi.waitFor(() => expect(first.seen.at(-1)?.status).toBe('ready'));
    first.view.unmount();

    // The next view (another workbench, another file) is ready on its first drawing.
    const second = mountWith(factory);
    expect(second.seen[0]).toMatchObject({ status: 'ready', engine: fake.engine });
    second.view.unmount();
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(factory).toHaveBeenCalledOnce();
    expect(fake.closeAllDocuments).not.toHaveBeenCalled();
    expect(fake.destroy).not.toHaveBeenCalled();
  });
});

describe("engine start on page 1's path", () => {
  // The test environment has no workers; the engine's worker is wrapped to watch it.
  beforeEach(() => vi.stubGlobal('Worker', class {}));
  afterEach(() => vi.unstubAllGlobals());

  it("starts the worker within the caller's task once its code is loaded, and compiles nothing beside it", async () => {
    await loadEngineLibrary();
    const fake = fakeEngine();
    startWorker.mockReturnValue(fake.engine);
    compileHere.mockClear();
    const host = new ViewerEngineHost(createWorkerEngine, engineOptions('/', 'http://127.0.0.1/'));
    // A view renders and commits in one task after starting the engine: the worker must
    // already be on its way, not waiting for that task to end.
    expect(startWorker).toHaveBeenCalledOnce();
    expect(startWorker.mock.calls[0]?.[0]).toBe('http://127.0.0.1/assets/pdfium-abc.wasm');
    await expect(host.ready).resolves.toBe(fake.engine);
    // The worker compiles its own copy; a second compile here only takes CPU from it.
    expect(compileHere).not.toHaveBeenCalled();
  });

  it("moves the file an open request carries into the worker, and leaves other messages' buffers alone", async () => {
    const sent: Array<{ message: unknown; transfer: unknown }> = [];
    const started: string[] = [];
    vi.stubGlobal(
      'Worker',
      class {
        constructor(url: string | URL) {
          started.push(String(url));
        }
        addEventListener() {}
        postMessage(message: unknown, transfer?: unknown) {
          sent.push({ message, transfer });
        }
      },
    );
    await loadEngineLibrary();
    const file = new ArrayBuffer(8);
    const picture = new ArrayBuffer(8);
    let encoder: Worker | null = null;
    startWorker.mockImplementation(() => {
      // As the package does: its worker made inside the call, requests posted without a transfer list.
      const worker = new Worker('blob:engine');
      worker.postMessage({
        type: 'execute',
        method: 'openDocumentBuffer',
        args: [{ id: 'a', content: file }],
      });
      worker.postMessage({ type: 'execute', method: 'renderPageRaw', args: [{ content: picture }] });
      worker.postMessage({ type: 'execute', method: 'openDocumentBuffer', args: [{ content: file }] }, []);
      encoder = new Worker('blob:encoder');
      return fakeEngine().engine;
    });
    await createWorkerEngine(engineOptions('/', 'http://127.0.0.1/'), () => undefined);
    // The engine runs the viewer's own worker script (which reads page text in one pass).
    expect(started).toHaveLength(1);
    expect(started[0]).toMatch(/engineWorker/);
    expect(sent.slice(0, 3).map((entry) => entry.transfer)).toEqual([[file], undefined, []]);
    // Last, the worker is handed the port its own calls (page text, annotations) arrive on.
    expect(sent).toHaveLength(4);
    const { message, transfer } = sent[3]!;
    const { type, port } = message as { type: string; port: MessagePort };
    expect(type).toBe('vq-worker-port');
    expect(Array.isArray(transfer) && transfer.length === 1 && transfer[0] === port).toBe(true);
    // The image encoders made after it keep the package's script.
    encoder!.postMessage('encode');
    expect(started).toEqual([started[0], 'blob:encoder']);
  });

  it('starts the image encoders on their first message, each once, and never after they are ended', async () => {
    const made: string[] = [];
    const received: unknown[] = [];
    vi.stubGlobal(
      'Worker',
      class {
        onmessage: ((event: { data: unknown }) => void) | null = null;
        constructor(url: string) {
          made.push(url);
        }
        addEventListener() {}
        postMessage(message: unknown) {
          received.push(message);
          this.onmessage?.({ data: `${String(message)} done` });
        }
        terminate() {}
      },
    );
    await loadEngineLibrary();
    let encoders: Worker[] = [];
    startWorker.mockImplementation(() => {
      // As the package does: the engine's worker first, then its pool of encoders.
      new Worker('blob:engine');
      encoders = [new Worker('blob:encoder'), new Worker('blob:encoder')];
      return fakeEngine().engine;
    });
    await createWorkerEngine(engineOptions('/', 'http://127.0.0.1/'), () => undefined);
    expect(made).toHaveLength(1);
    const engineScript = made[0];
    const answers: unknown[] = [];
    encoders[0]!.onmessage = (event) => answers.push(event.data);
    encoders[0]!.postMessage('one');
    encoders[0]!.postMessage('two');
    expect(made).toEqual([engineScript, 'blob:encoder']);
    expect(answers).toEqual(['one done', 'two done']);
    encoders[1]!.terminate();
    expect(() => encoders[1]!.postMessage('three')).toThrow();
    expect(made).toEqual([engineScript, 'blob:encoder']);
    // The engine's own worker was handed its page-text port; the encoders only their work.
    expect(received.filter((message) => typeof message === 'string')).toEqual(['one', 'two']);
  });

  it("never writes the engine's unused script, and writes an encoder's when it starts", async () => {
    const blobs = new Map<string, Blob>();
    const createUrl = (blob: Blob) => {
      const url = `blob:${blobs.size}`;
      blobs.set(url, blob);
      return url;
    };
    const revokeUrl = (url: string) => blobs.delete(url);
    const native = { create: URL.createObjectURL, revoke: URL.revokeObjectURL, Blob: globalThis.Blob };
    URL.createObjectURL = createUrl as typeof URL.createObjectURL;
    URL.revokeObjectURL = revokeUrl;
    const started: string[] = [];
    vi.stubGlobal(
      'Worker',
      class {
        constructor(url: string) {
          started.push(url);
        }
        addEventListener() {}
        postMessage() {}
        terminate() {}
      },
    );
    try {
      await loadEngineLibrary();
      const script = (text: string) =>
        URL.createObjectURL(new Blob([text], { type: 'application/javascript' }));
      let engineBlobSize = -1;
      let encoders: Worker[] = [];
      startWorker.mockImplementation(() => {
        // As the package does: its engine's whole script in a blob, then the encoders' one.
        const engineUrl = script('var engine = "' + 'x'.repeat(100_000) + '";');
        engineBlobSize = blobs.get(engineUrl)!.size;
        new Worker(engineUrl);
        const encoderUrl = script('self.onmessage = () => {};');
        encoders = [new Worker(encoderUrl), new Worker(encoderUrl)];
        return fakeEngine().engine;
      });
      await createWorkerEngine(engineOptions('/', 'http://127.0.0.1/'), () => undefined);
      expect(engineBlobSize).toBe(0);
      // Everything the package replaced for its start is the browser's again.
      expect(globalThis.Blob).toBe(native.Blob);
      expect(URL.createObjectURL).toBe(createUrl);
      encoders[0]!.postMessage('encode');
      encoders[1]!.postMessage('encode');
      const [, first, second] = started;
      expect(first).toBe(second);
      const text = await new Promise<string>((resolve) => {
        const reader = new FileReader();
        reader.onload = () => resolve(String(reader.result));
        reader.readAsText(blobs.get(first!)!);
      });
      expect(text).toBe('self.onmessage = () => {};');
    } finally {
      URL.createObjectURL = native.create;
      URL.revokeObjectURL = native.revoke;
    }
  });

  it('a worker that cannot be made fails the start instead of throwing into the view', async () => {
    await loadEngineLibrary();
    startWorker.mockImplementation(() => {
      throw new Error('Workers are not allowed');
    });
    await expect(
      createWorkerEngine(engineOptions('/', 'http://127.0.0.1/'), () => undefined),
    ).rejects.toThrow('Workers are not allowed');
  });
});
