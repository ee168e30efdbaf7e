// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const init = vi.fn();
vi.mock('@embedpdf/pdfium', () => ({ init }));

const fakeEngine = { PDFiumExt_Init: vi.fn() };
const compiledModule = { compiled: true } as unknown as WebAssembly.Module;

function okResponse(): Response {
  const response = { ok: true, status: 200, statusText: 'OK', arrayBuffer: async () => new ArrayBuffer(8) };
  return { ...response, clone: () => response } as unknown as Response;
}

async function freshLoader() {
  vi.resetModules();
  return {
    wasm: await import('./pdfiumWasm'),
    engine: await import('./pdfiumEngine'),
  };
}

beforeEach(() => {
  init.mockReset().mockResolvedValue(fakeEngine);
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe('PDFium module loading', () => {
  it('compiles by streaming and hands the module to the engine with its own asset address', async () => {
    vi.stubGlobal(
      'fetch',
      vi.fn(async () => okResponse()),
    );
    vi.spyOn(WebAssembly, 'compileStreaming').mockResolvedValue(compiledModule);
    const { engine, wasm } = await freshLoader();
    await engine.getPdfiumEngine();
    const overrides = init.mock.calls[0]![0];
    expect(overrides.locateFile('pdfium.wasm')).toBe(wasm.PDFIUM_WASM_URL);
    expect(wasm.PDFIUM_WASM_URL).toMatch(/pdfium\.wasm/);
    expect(wasm.PDFIUM_WASM_URL).not.toMatch(/^https?:/);
    expect(overrides.instantiateWasm).toBeTypeOf('function');
    expect(fakeEngine.PDFiumExt_Init).toHaveBeenCalled();
  });

  it('falls back to compiling the whole buffer when streaming is refused', async () => {
    vi.stubGlobal(
      'fetch',
      vi.fn(async () => okResponse()),
    );
    vi.spyOn(WebAssembly, 'compileStreaming').mockRejectedValue(
      new TypeError('Incorrect response MIME type'),
    );
    const compile = vi.spyOn(WebAssembly, 'compile').mockResolvedValue(compiledModule);
    const { wasm } = await freshLoader();
    expect(await wasm.getCompiledPdfiumModule()).toBe(compiledModule);
    expect(compile).toHaveBeenCalledOnce();
    expect(console.warn).toHaveBeenCalledWith(
      'WASM compileStreaming failed, falling back to ArrayBuffer:',
      expect.any(TypeError),
    );
  });

  it('reports a bad fetch and lets the engine load its own copy', async () => {
    vi.stubGlobal(
      'fetch',
      vi.fn(async () => ({ ok: false, status: 404, statusText: 'Not Found' })),
    );
    const { engine } = await freshLoader();
    await engine.getPdfiumEngine();
    expect(console.error).toHaveBeenCalledWith(
      'WASM compilation failed:',
      expect.objectContaining({ message: 'Failed to fetch WASM: 404 Not Found' }),
    );
    const overrides = init.mock.calls[0]![0];
    expect(overrides.instantiateWasm).toBeUndefined();
    expect(overrides.locateFile('pdfium.wasm')).toMatch(/pdfium\.wasm/);
  });

  it('lets the engine load its own copy when compiling fails', async () => {
    vi.stubGlobal(
      'fetch',
      vi.fn(async () => okResponse()),
    );
    vi.spyOn(WebAssembly, 'compileStreaming').mockRejectedValue(new Error('stream'));
    vi.spyOn(WebAssembly, 'compile').mockRejectedValue(new WebAssembly.CompileError('bad magic'));
    const { engine } = await freshLoader();
    await engine.getPdfiumEngine();
    expect(console.error).toHaveBeenCalledWith(
      'WASM compilation failed:',
      expect.any(WebAssembly.CompileError),
    );
    expect(init.mock.calls[0]![0].instantiateWasm).toBeUndefined();
  });

  it('retries a failed initialisation on the next use', async () => {
    vi.stubGlobal(
      'fetch',
      vi.fn(async () => okResponse()),
    );
    vi.spyOn(WebAssembly, 'compileStreaming').mockResolvedValue(compiledModule);
    init.mockRejectedValueOnce(new Error('out of memory'));
    const { engine } = await freshLoader();
    await expect(engine.getPdfiumEngine()).rejects.toThrow('out of memory');
    await expect(engine.getPdfiumEngine()).resolves.toBe(fakeEngine);
    expect(init).toHaveBeenCalledTimes(2);
  });

  it('ignores a failing extension initialiser', async () => {
    vi.stubGlobal(
      'fetch',
      vi.fn(async () => okResponse()),
    );
    vi.spyOn(WebAssembly, 'compileStreaming').mockResolvedValue(compiledModule);
    const failing = {
      PDFiumExt_Init: () => {
        throw new Error('no ext');
      },
    };
    init.mockResolvedValueOnce(failing);
    const { engine } = await freshLoader();
    await expect(engine.getPdfiumEngine()).resolves.toBe(failing);
  });
});

describe('PDFium task chain', () => {
  it('runs tasks in order and resets the engine after a WebAssembly runtime error', async () => {
    vi.stubGlobal(
      'fetch',
      vi.fn(async () => okResponse()),
    );
    vi.spyOn(WebAssembly, 'compileStreaming').mockResolvedValue(compiledModule);
    const { engine } = await freshLoader();
    const resets = vi.fn();
    engine.onPdfiumReset(resets);
    const order: string[] = [];
    const slow = engine.runPdfiumTask(async () => {
      await new Promise((resolve) => setTimeout(resolve, 5));
      order.push('slow');
    });
    const fast = engine.runPdfiumTask(() => order.push('fast'));
    await Promise.all([slow, fast]);
    expect(order).toEqual(['slow', 'fast']);

    await expect(
      engine.runPdfiumTask(() => {
        throw new WebAssembly.RuntimeError('unreachable');
      }),
    ).rejects.toThrow('unreachable');
    expect(resets).toHaveBeenCalledWith(fakeEngine);
    await engine.runPdfiumTask(() => undefined);
    expect(init).toHaveBeenCalledTimes(2);

    await expect(
      engine.runPdfiumTask(() => {
        throw new Error('ordinary');
      }),
    ).rejects.toThrow('ordinary');
    await engine.runPdfiumTask(() => undefined);
    expect(init).toHaveBeenCalledTimes(2);
  });

  it('lets the instance go once idle with nothing open, unless a document or a direct user keeps it', async () => {
    vi.stubGlobal(
      'fetch',
      vi.fn(async () => okResponse()),
    );
    vi.spyOn(WebAssembly, 'compileStreaming').mockResolvedValue(compiledModule);
    const { engine } = await freshLoader();
    const { PDFIUM_IDLE_MS } = engine;
    const discarded = vi.fn();
    engine.onPdfiumReset(discarded);
    vi.useFakeTimers();
    try {
      const idle = async () => {
        await vi.advanceTimersByTimeAsync(PDFIUM_IDLE_MS + 1);
      };
      let release = () => undefined as void;
      await engine.runPdfiumTask((current) => {
        release = engine.holdPdfiumEngine(current);
      });
      await idle();
      expect(discarded).not.toHaveBeenCalled();
      release();
      await vi.advanceTimersByTimeAsync(PDFIUM_IDLE_MS / 2);
      await engine.runPdfiumTask(() => undefined);
      await vi.advanceTimersByTimeAsync(PDFIUM_IDLE_MS / 2 + 1);
      expect(discarded).not.toHaveBeenCalled();
      await idle();
      expect(discarded).toHaveBeenCalledOnce();

      // A hold on the instance let go keeps nothing of the next one.
      init.mockResolvedValueOnce({ PDFiumExt_Init: vi.fn() });
      await engine.runPdfiumTask(() => {
        engine.holdPdfiumEngine(fakeEngine as never);
      });
      await idle();
      expect(discarded).toHaveBeenCalledTimes(2);

      await engine.getPdfiumEngine();
      await idle();
      await idle();
      expect(discarded).toHaveBeenCalledTimes(2);
    } finally {
      vi.useRealTimers();
    }
  });
});
