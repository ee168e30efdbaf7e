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
