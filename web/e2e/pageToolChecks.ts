// Checks of the page tools that work in the browser (canvas, PDF.js, PDFium): they
// run in the harness page, so each asserts by itself and says what differed.
import { PDFDocument, PDFName, rgb } from 'pdf-lib';

import { pdfDocumentManager } from '../src/engines';
import {
  adjustContrastOperationConfig,
  defaultAdjustContrastParameters,
} from '../src/tools/adjustContrast/operation';
import { adjustContrastProcessor, adjustFile } from '../src/tools/adjustContrast/processor';
import { applyRotations } from '../src/tools/autoRotate/operation';
import { removeAnnotationsProcessor } from '../src/tools/removeAnnotations/processor';
import { expectEqual, expectTrue, type Check } from './engineChecks';

async function pdfWithPages(
  sizes: Array<[number, number]>,
  colour = rgb(0.9, 0.2, 0.2),
): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  for (const [width, height] of sizes) {
    const page = doc.addPage([width, height]);
    page.drawRectangle({ x: 10, y: 10, width: width / 2, height: height / 2, color: colour });
  }
  return doc.save();
}

async function withAnnotations(pages: number, perPage: number): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  for (let p = 0; p < pages; p += 1) {
    const page = doc.addPage([300, 400]);
    const annotations = doc.context.obj(
      Array.from({ length: perPage }, (_, i) =>
        doc.context.register(
          doc.context.obj({
            Type: 'Annot',
            Subtype: 'Square',
            Rect: [10 + i * 20, 10, 25 + i * 20, 25],
            C: [1, 0, 0],
          }),
        ),
      ),
    );
    page.node.set(PDFName.of('Annots'), annotations);
  }
  return doc.save();
}

const asFile = (bytes: Uint8Array, name: string) =>
  new File([bytes as Uint8Array<ArrayBuffer>], name, { type: 'application/pdf' });

async function pageSizes(file: File): Promise<Array<[number, number]>> {
  const doc = await PDFDocument.load(await file.arrayBuffer());
  return doc.getPages().map((page) => {
    const { width, height } = page.getSize();
    return [Math.round(width), Math.round(height)];
  });
}

async function centrePixel(file: File): Promise<number[]> {
  const document = await pdfDocumentManager.createDocument(new Uint8Array(await file.arrayBuffer()));
  try {
    const page = await document.getPage(1);
    const viewport = page.getViewport({ scale: 1 });
    const canvas = window.document.createElement('canvas');
    canvas.width = Math.floor(viewport.width);
    canvas.height = Math.floor(viewport.height);
    const context = canvas.getContext('2d')!;
    await page.render({ canvas, canvasContext: context, viewport }).promise;
    return [...context.getImageData(canvas.width / 2, canvas.height / 2, 1, 1).data];
  } finally {
    await pdfDocumentManager.destroyDocument(document);
  }
}

function setCores(count: number): () => void {
  const own = Object.getOwnPropertyDescriptor(navigator, 'hardwareConcurrency');
  Object.defineProperty(navigator, 'hardwareConcurrency', { value: count, configurable: true });
  return () => {
    if (own) Object.defineProperty(navigator, 'hardwareConcurrency', own);
    else delete (navigator as unknown as Record<string, unknown>).hardwareConcurrency;
  };
}

export const pageToolChecks: Record<string, Check> = {
  async adjustContrastKeepsOrderPagesAndSizes() {
    const restore = setCores(4);
    try {
      const sizes: Array<Array<[number, number]>> = [
        [[200, 300]],
        [
          [300, 200],
          [200, 200],
        ],
        [[150, 400]],
        [
          [250, 250],
          [100, 100],
          [120, 80],
        ],
        [[400, 300]],
      ];
      const inputs = await Promise.all(
        sizes.map(async (pages, index) => ({
          fileId: `id${index}`,
          file: asFile(await pdfWithPages(pages), `file${index}.pdf`),
        })),
      );
      let inFlight = 0;
      let most = 0;
      const result = await adjustContrastProcessor(
        { ...defaultAdjustContrastParameters, brightness: 0 },
        inputs,
        async (file, adjustments) => {
          inFlight += 1;
          most = Math.max(most, inFlight);
          try {
            return await adjustFile(file, adjustments);
          } finally {
            inFlight -= 1;
          }
        },
      );
      expectEqual(most, 3, 'files adjusted at once on 4 cores');
      expectEqual(
        result.files.map((output) => [output.file.name, output.sourceFileId]),
        inputs.map((input) => [input.file.name, input.fileId]),
        'outputs in input order',
      );
      for (const [index, output] of result.files.entries()) {
        expectEqual(await pageSizes(output.file), sizes[index], `page sizes of ${output.file.name}`);
      }
      const [r, g, b] = await centrePixel(result.files[0]!.file);
      expectTrue(r! < 8 && g! < 8 && b! < 8, `brightness 0 gives black, got ${[r, g, b].join(',')}`);
    } finally {
      restore();
    }
  },

  async adjustContrastFailsTheRunWhenAPageGetsNoCanvas() {
    const file = asFile(
      await pdfWithPages([
        [200, 200],
        [200, 200],
      ]),
      'two.pdf',
    );
    const original = HTMLCanvasElement.prototype.getContext;
    let calls = 0;
    HTMLCanvasElement.prototype.getContext = function (this: HTMLCanvasElement, ...args: unknown[]) {
      calls += 1;
      return calls === 2 ? null : (original as (...a: unknown[]) => unknown).apply(this, args);
    } as typeof original;
    try {
      let failure: unknown = null;
      await adjustContrastProcessor(defaultAdjustContrastParameters, [{ fileId: 'a', file }]).catch(
        (error) => {
          failure = error;
        },
      );
      expectTrue(failure !== null, 'a page without a canvas must fail the run');
      expectEqual(
        adjustContrastOperationConfig.getErrorMessage!(failure),
        'Failed to adjust colors/contrast',
        'run text',
      );
    } finally {
      HTMLCanvasElement.prototype.getContext = original;
    }
  },

  async removeAnnotationsKeepsPages() {
    const file = asFile(await withAnnotations(3, 10), 'marked.pdf');
    const result = await removeAnnotationsProcessor([{ fileId: 'm', file }]);
    const doc = await PDFDocument.load(await result.files[0]!.file.arrayBuffer());
    expectEqual(doc.getPageCount(), 3, 'page count');
    const left = doc.getPages().map((page) => page.node.Annots()?.size() ?? 0);
    expectEqual(left, [0, 0, 0], 'annotations left per page');
    expectEqual([result.files[0]!.file.name, result.files[0]!.sourceFileId], ['marked.pdf', 'm'], 'output');
  },

  async removeAnnotationsNamesTheBrokenFile() {
    const good = asFile(await withAnnotations(1, 1), 'good.pdf');
    const broken = new File(['this is not a pdf'], 'broken.pdf', { type: 'application/pdf' });
    let message = '';
    await removeAnnotationsProcessor([
      { fileId: 'g', file: good },
      { fileId: 'b', file: broken },
    ]).catch((error: Error) => {
      message = error.message;
    });
    expectTrue(message.startsWith('Failed to process broken.pdf: '), `failure text: ${message}`);
  },

  async autoRotateTurnsOnlyTheReportedPages() {
    const bytes = await pdfWithPages([
      [200, 300],
      [200, 300],
    ]);
    const rotated = await applyRotations(bytes, [{ pageIndex: 0, rotation: 90 }]);
    const doc = await PDFDocument.load(rotated);
    expectEqual(
      doc.getPages().map((page) => page.getRotation().angle),
      [90, 0],
      'page rotations after the run',
    );
  },
};
