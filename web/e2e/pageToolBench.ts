// Timings for the page tools that work in the browser (bench/pagetools_bench.mjs),
// each beside a bare baseline on the same engines in the same run.
import { PDFDocument, rgb } from 'pdf-lib';

import {
  closePdfiumDocument,
  openPdfiumDocument,
  pdfDocumentManager,
  runPdfiumTask,
  savePdfiumDocument,
} from '../src/engines';
import { applyColorTransform } from '../src/tools/adjustContrast/colorTransform';
import { adjustContrastProcessor, renderPagePixels } from '../src/tools/adjustContrast/processor';
import { defaultAdjustContrastParameters } from '../src/tools/adjustContrast/operation';
import { withoutAnnotations } from '../src/tools/removeAnnotations/processor';
import { withAnnotations } from './pageToolChecks';

async function drawnPdf(pages: number): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  for (let index = 0; index < pages; index++) {
    const page = doc.addPage([595, 842]);
    for (let band = 0; band < 8; band++) {
      page.drawRectangle({
        x: 40,
        y: 60 + band * 95,
        width: 515,
        height: 70,
        color: rgb(band / 8, 0.4, 1 - band / 8),
      });
    }
    page.drawText(`Page ${index + 1}`, { x: 60, y: 800, size: 24 });
  }
  return doc.save();
}

const now = () => performance.now();
const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;

/** Three 20-page PDFs adjusted, against PDF.js alone rendering the same pages at scale 2. */
export async function benchAdjustContrast(runs = 3) {
  const files = await Promise.all(
    [0, 1, 2].map(
      async (index) => new File([(await drawnPdf(20)) as Uint8Array<ArrayBuffer>], `f${index}.pdf`),
    ),
  );
  const pages = files.length * 20;
  const adjustments = { ...defaultAdjustContrastParameters, contrast: 130, saturation: 80 };
  const renderAll = async () => {
    let transformMs = 0;
    for (const file of files) {
      const document = await pdfDocumentManager.createDocument(new Uint8Array(await file.arrayBuffer()));
      try {
        for (let number = 1; number <= document.numPages; number++) {
          const pixels = await renderPagePixels(document, number);
          const start = now();
          applyColorTransform(pixels.data, adjustments);
          transformMs += now() - start;
        }
      } finally {
        await pdfDocumentManager.destroyDocument(document);
      }
    }
    return transformMs;
  };
  const base: number[] = [];
  const transform: number[] = [];
  const measured: number[] = [];
  let outputBytes = 0;
  for (let run = 0; run < runs; run++) {
    let start = now();
    const transformMs = await renderAll();
    base.push(now() - start - transformMs);
    transform.push(transformMs);
    start = now();
    const result = await adjustContrastProcessor(
      adjustments,
      files.map((file, index) => ({ fileId: `b${index}`, file })),
    );
    measured.push(now() - start);
    outputBytes = result.files.reduce((sum, output) => sum + output.file.size, 0);
  }
  const [renderMs, transformMs, totalMs] = [median(base), median(transform), median(measured)];
  return {
    baselineMs: Math.round(renderMs),
    measuredMs: Math.round(totalMs),
    ratio: +(totalMs / renderMs).toFixed(2),
    perPageMs: {
      render: +(renderMs / pages).toFixed(1),
      transform: +(transformMs / pages).toFixed(1),
      imageAndSave: +(Math.max(0, totalMs - renderMs - transformMs) / pages).toFixed(1),
    },
    inputBytes: files.reduce((sum, file) => sum + file.size, 0),
    outputBytes,
  };
}

/** 300 pages with 10 annotations each: the removal against PDFium opening and saving the file. */
export async function benchRemoveAnnotations(runs = 5) {
  const bytes = await withAnnotations(300, 10);
  const base: number[] = [];
  const measured: number[] = [];
  for (let run = 0; run < runs; run++) {
    let start = now();
    await runPdfiumTask((engine) => {
      const document = openPdfiumDocument(engine, bytes.slice());
      try {
        return savePdfiumDocument(document);
      } finally {
        closePdfiumDocument(document);
      }
    });
    base.push(now() - start);
    start = now();
    await withoutAnnotations(bytes.slice());
    measured.push(now() - start);
  }
  const [baselineMs, measuredMs] = [median(base), median(measured)];
  return {
    baselineMs: Math.round(baselineMs),
    measuredMs: Math.round(measuredMs),
    ratio: +(measuredMs / baselineMs).toFixed(2),
  };
}
