/// <reference types="vite/client" />
// PDF.js and its module worker, loaded on first use from the build's own assets.
import workerUrl from 'pdfjs-dist/build/pdf.worker.min.mjs?url';

export type PdfjsLibrary = typeof import('pdfjs-dist');

let library: Promise<PdfjsLibrary> | null = null;

/** PDF.js with its worker set; a failed load is forgotten so the next use retries. */
export function loadPdfjs(): Promise<PdfjsLibrary> {
  library ??= import('pdfjs-dist')
    .then((loaded) => {
      loaded.GlobalWorkerOptions.workerSrc = workerUrl;
      return loaded;
    })
    .catch((error: unknown) => {
      library = null;
      throw error;
    });
  return library;
}

function resourceUrl(folder: string): string {
  return new URL(`/pdfjs/${folder}/`, document.baseURI).href;
}

/** Absolute addresses, on the page's own origin, of the resources PDF.js fetches while parsing. */
export function pdfjsResourceUrls(): {
  cMapUrl: string;
  standardFontDataUrl: string;
  wasmUrl: string;
  iccUrl: string;
} {
  return {
    cMapUrl: resourceUrl('cmaps'),
    standardFontDataUrl: resourceUrl('standard_fonts'),
    wasmUrl: resourceUrl('wasm'),
    iccUrl: resourceUrl('iccs'),
  };
}
