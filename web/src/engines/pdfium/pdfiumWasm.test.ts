import { afterEach, describe, expect, it, vi } from 'vitest';

// Each case starts from a context that has compiled nothing.
async function freshWasm() {
  vi.resetModules();
  return import('./pdfiumWasm');
}

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('the compiled engine handed to workers', () => {
  it('is none, and nothing is fetched or compiled here, until this context compiles its own', async () => {
    const module = {} as WebAssembly.Module;
    const fetched = vi.fn(() => Promise.resolve(new Response(new Uint8Array([0, 97, 115, 109]))));
    const compile = vi.fn(() => Promise.resolve(module));
    vi.stubGlobal('fetch', fetched);
    vi.stubGlobal('WebAssembly', { compile, Module: Object });
    const wasm = await freshWasm();

    await expect(wasm.compiledPdfiumModuleSoFar()).resolves.toBeNull();
    expect(fetched).not.toHaveBeenCalled();
    expect(compile).not.toHaveBeenCalled();

    await expect(wasm.getCompiledPdfiumModule()).resolves.toBe(module);
    await expect(wasm.compiledPdfiumModuleSoFar()).resolves.toBe(module);
    expect(compile).toHaveBeenCalledTimes(1);
  });

  it('is the module a worker was handed', async () => {
    const wasm = await freshWasm();
    const module = {} as WebAssembly.Module;
    wasm.adoptCompiledPdfiumModule(module);
    await expect(wasm.compiledPdfiumModuleSoFar()).resolves.toBe(module);
  });
});

describe('compiling the module from its address', () => {
  const module = {} as WebAssembly.Module;
  const wasmBytes = () =>
    new Response(new Uint8Array([0, 97, 115, 109]), { headers: { 'content-type': 'application/wasm' } });

  it.each([
    ['streams when the browser can', true, 1, 0],
    ['reads the whole file when streaming fails', false, 1, 1],
  ])('%s', async (_case, streams, streamed, compiledWhole) => {
    const compileStreaming = vi.fn(() =>
      streams ? Promise.resolve(module) : Promise.reject(new TypeError('MIME')),
    );
    const compile = vi.fn(() => Promise.resolve(module));
    vi.stubGlobal(
      'fetch',
      vi.fn(() => Promise.resolve(wasmBytes())),
    );
    vi.stubGlobal('WebAssembly', { compile, compileStreaming, Module: Object });
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const wasm = await freshWasm();

    await expect(wasm.compileWasm('https://app.test/assets/pdfium.wasm')).resolves.toBe(module);
    expect(compileStreaming).toHaveBeenCalledTimes(streamed);
    expect(compile).toHaveBeenCalledTimes(compiledWhole);
  });

  it('says which answer the server gave when the file is missing', async () => {
    vi.stubGlobal(
      'fetch',
      vi.fn(() => Promise.resolve(new Response('', { status: 404, statusText: 'Not Found' }))),
    );
    const wasm = await freshWasm();
    await expect(wasm.compileWasm('https://app.test/assets/pdfium.wasm')).rejects.toThrow('404 Not Found');
  });

  it('starts the engine from a module compiled here, or lets it fetch its own', async () => {
    const instance = {} as WebAssembly.Instance;
    const instantiate = vi.fn(() => Promise.resolve(instance));
    vi.stubGlobal('WebAssembly', { instantiate, Module: Object });
    const { instantiatingFrom } = await import('./pdfiumInstance');

    const own = instantiatingFrom(null, 'https://app.test/p.wasm') as {
      locateFile(path: string): string;
      instantiateWasm?: unknown;
    };
    expect(own.locateFile('pdfium.wasm')).toBe('https://app.test/p.wasm');
    expect(own.instantiateWasm).toBeUndefined();

    const handed = instantiatingFrom(module, 'https://app.test/p.wasm') as {
      instantiateWasm(
        imports: object,
        receive: (i: WebAssembly.Instance, m: WebAssembly.Module) => void,
      ): object;
    };
    const received = new Promise((resolve) => handed.instantiateWasm({}, (i, m) => resolve([i, m])));
    await expect(received).resolves.toEqual([instance, module]);
    expect(instantiate).toHaveBeenCalledWith(module, {});
  });
});
