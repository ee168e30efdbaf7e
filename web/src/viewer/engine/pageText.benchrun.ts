// Searching a whole file: every page's text read and the query found on it, through the
// engine's readers against PDF.js's text content (the viewer's reader before), both in
// this process over the same bytes, interleaved, median of the runs. Run by
// bench/viewer_search_bench.mjs.
import { loadavg } from 'node:os';

import { PDFDocument, StandardFonts } from 'pdf-lib';
import { it } from 'vitest';

import { findInPage } from '../search/searchMatch';
import { readPageText } from './pageText';
import { openInEngine } from './testing/nodeEngine';

const PAGES = Number(process.env.VQ_BENCH_PAGES ?? 500);
const RUNS = Number(process.env.VQ_BENCH_RUNS ?? 5);
const QUERY = 'lazy dog';

async function makePdf(pages: number): Promise<Uint8Array> {
  const document = await PDFDocument.create();
  const font = await document.embedFont(StandardFonts.Helvetica);
  for (let index = 0; index < pages; index++) {
    const page = document.addPage([612, 792]);
    for (let line = 0; line < 30; line++)
      page.drawText(`Page ${index + 1}, line ${line + 1}: the quick brown fox jumps over the lazy dog.`, {
        x: 50,
        y: 740 - line * 20,
        size: 11,
        font,
      });
  }
  return document.save();
}

async function searchWithEngine(bytes: Uint8Array): Promise<number> {
  const { engine, doc } = await openInEngine(bytes);
  let hits = 0;
  for (const page of doc.pages)
    hits += findInPage(await readPageText(engine, doc, page), QUERY, page.index).length;
  await engine.closeDocument(doc).toPromise();
  return hits;
}

async function searchWithPdfjs(bytes: Uint8Array): Promise<number> {
  const pdfjs = await import('pdfjs-dist/legacy/build/pdf.mjs');
  const document = await pdfjs.getDocument({ data: bytes.slice(), verbosity: 0 }).promise;
  let hits = 0;
  for (let number = 1; number <= document.numPages; number++) {
    const content = await (await document.getPage(number)).getTextContent();
    const runs = content.items.flatMap((item) => ('str' in item ? [item] : []));
    hits += findInPage(runs, QUERY, number - 1).length;
  }
  await document.destroy();
  return hits;
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;

it(`searches ${PAGES} pages`, async () => {
  const bytes = await makePdf(PAGES);
  const times = { engine: [] as number[], pdfjs: [] as number[] };
  const loads: number[] = [];
  for (let run = 0; run < RUNS; run++) {
    for (const [kind, search] of [
      ['engine', searchWithEngine],
      ['pdfjs', searchWithPdfjs],
    ] as const) {
      const start = performance.now();
      const hits = await search(bytes);
      times[kind].push(performance.now() - start);
      if (hits !== PAGES * 30) throw new Error(`${kind} found ${hits} hits, not ${PAGES * 30}`);
    }
    loads.push(loadavg()[0]!);
    console.log(
      `run ${run + 1}: engine ${times.engine.at(-1)!.toFixed(0)} ms, PDF.js ${times.pdfjs.at(-1)!.toFixed(0)} ms, load ${loads.at(-1)!.toFixed(1)}`,
    );
  }
  const [engine, pdfjs] = [median(times.engine), median(times.pdfjs)];
  console.log(
    `search ${PAGES} pages, median of ${RUNS}: engine ${engine.toFixed(0)} ms, PDF.js ${pdfjs.toFixed(0)} ms, ratio ${(engine / pdfjs).toFixed(2)}x, load ${Math.min(...loads).toFixed(1)}–${Math.max(...loads).toFixed(1)}`,
  );
});
