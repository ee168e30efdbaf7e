// How an engine instance starts: from a module compiled beforehand, or from its own fetch.
// Apart from the module loader, which tests replace with one that reads the installed package.
import type { PdfiumModule } from '@embedpdf/pdfium';

// The package's typings lack Emscripten's module options, so they are spelt out here.
interface EngineOverrides {
  locateFile: (path: string) => string;
  instantiateWasm?: (
    imports: WebAssembly.Imports,
    receiveInstance: (instance: WebAssembly.Instance, module: WebAssembly.Module) => void,
  ) => object;
}

/** The engine's start options: an instance of `module` when there is one, else the engine fetches `url` itself. */
export function instantiatingFrom(module: WebAssembly.Module | null, url: string): Partial<PdfiumModule> {
  const overrides: EngineOverrides = { locateFile: () => url };
  if (module) {
    overrides.instantiateWasm = (imports, receiveInstance) => {
      void WebAssembly.instantiate(module, imports).then((instance) => receiveInstance(instance, module));
      return {};
    };
  }
  return overrides as Partial<PdfiumModule>;
}
