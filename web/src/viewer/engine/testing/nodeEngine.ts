// The engine over the real PDFium in Node, and PDF.js beside it, for the readers' tests.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';

import { PdfEngine, type ImageDataConverter } from '@embedpdf/engines/pdfium';
import type { PdfDocumentObject } from '@embedpdf/models';
import { init } from '@embedpdf/pdfium';

import type { FirstPageOptions } from '../../../engines/pdfium/firstPage';
import { ViewerNative } from '../viewerNative';
import type { ViewerEngine } from '../pageGlyphs';

const require = createRequire(import.meta.url);

let engine: Promise<{ api: ViewerEngine; native: ViewerNative }> | null = null;

/** One engine for the whole test file: PDFium starts once. */
export async function nodeEngine(): Promise<ViewerEngine> {
  return (await started()).api;
}

/** The bindings under `nodeEngine`, for calls its worker makes of them directly. */
export async function nodeNative(): Promise<ViewerNative> {
  return (await started()).native;
}

function started(): Promise<{ api: ViewerEngine; native: ViewerNative }> {
  engine ??= (async () => {
    const wasmBinary = readFileSync(require.resolve('@embedpdf/pdfium/pdfium.wasm'));
    const pdfium = await init({ wasmBinary });
    pdfium.PDFiumExt_Init();
    const imageConverter: ImageDataConverter<Blob> = () => Promise.reject(new Error('no pictures here'));
    const native = new ViewerNative(pdfium);
    const api = new PdfEngine(native, { imageConverter }) as unknown as ViewerEngine;
    Object.assign(api, {
      readPageTexts: (doc: PdfDocumentObject, pageIndices: readonly number[]) =>
        Promise.resolve().then(() => native.readPageTexts(doc, pageIndices)),
      readExistingAnnotations: (doc: PdfDocumentObject) =>
        native.readExistingAnnotations(doc, () => new Promise<void>((resolve) => setTimeout(resolve, 0))),
      readOutline: (doc: PdfDocumentObject) => Promise.resolve(native.readOutline(doc)),
      readPageObjects: (doc: PdfDocumentObject, from: number, to: number) =>
        Promise.resolve().then(() => native.readPageObjects(doc, from, to)),
      readEmbeddedFiles: (doc: PdfDocumentObject) =>
        native.readEmbeddedFiles(doc, () => new Promise<void>((resolve) => setTimeout(resolve, 0))),
      readEmbeddedFile: (doc: PdfDocumentObject, index: number) =>
        Promise.resolve().then(() => native.readEmbeddedFile(doc, index)),
      readFirstPage: (source: Blob, options: FirstPageOptions, shownDocId?: string) =>
        source
          .arrayBuffer()
          .then((bytes) =>
            native.readFirstPage(source, options, (_blob, start, end) => bytes.slice(start, end), shownDocId),
          ),
    });
    return { api, native };
  })();
  return engine;
}

let opened = 0;
export async function openInEngine(
  bytes: Uint8Array,
): Promise<{ engine: ViewerEngine; doc: PdfDocumentObject }> {
  const api = await nodeEngine();
  const content = bytes.slice().buffer;
  const doc = await api.openDocumentBuffer({ id: `fixture-${(opened += 1)}`, content }).toPromise();
  return { engine: api, doc };
}

export interface PdfjsItem {
  str: string;
  hasEOL: boolean;
  transform: number[];
  width: number;
  height: number;
  dir: 'ltr' | 'rtl';
}

/** What PDF.js reads as the text of each page of the same bytes. */
export async function pdfjsText(bytes: Uint8Array): Promise<PdfjsItem[][]> {
  const pdfjs = await import('pdfjs-dist/legacy/build/pdf.mjs');
  const document = await pdfjs.getDocument({ data: bytes.slice(), verbosity: 0 }).promise;
  const pages: PdfjsItem[][] = [];
  for (let number = 1; number <= document.numPages; number++) {
    const content = await (await document.getPage(number)).getTextContent();
    pages.push(
      content.items.flatMap((item) =>
        'str' in item
          ? [{ ...(item as PdfjsItem), dir: item.dir === 'rtl' ? ('rtl' as const) : ('ltr' as const) }]
          : [],
      ),
    );
  }
  await document.destroy();
  return pages;
}
