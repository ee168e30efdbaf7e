// Searching a whole file: every page's text read and the query found on it, through the
// engine's readers against PDF.js's text content (the viewer's reader before), both in
// this process over the same bytes, interleaved, min / median / max of the runs; and,
// for a real file (`VQ_BENCH_FILE`), poppler's `pdftotext` over the same pages beside
// them. Run by bench/viewer_search_bench.mjs.
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { loadavg } from 'node:os';

import { PDFDocument, StandardFonts } from 'pdf-lib';
import { it } from 'vitest';

import { findInPage } from '../search/searchMatch';
import { FontEncodings } from './fontEncodings';
import { pageTextItems } from './pageText';
import { nodeNative, openInEngine } from './testing/nodeEngine';

const PAGES = Number(process.env.VQ_BENCH_PAGES ?? 500);
const RUNS = Number(process.env.VQ_BENCH_RUNS ?? 5);
const FILE = process.env.VQ_BENCH_FILE ?? '';
const QUERY = process.env.VQ_BENCH_QUERY ?? 'lazy dog';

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

/** Each reader's time by part, summed over the runs: where a search's time goes. */
const parts: Record<string, number> = {};
const timed = <T>(part: string, work: () => T): T => {
  const start = performance.now();
  try {
    return work();
  } finally {
    parts[part] = (parts[part] ?? 0) + performance.now() - start;
  }
};

/**
 * The viewer's search, its parts apart: the engine worker's reading of a page (the
 * native call `readPageTexts` answers), placing its runs, finding the query.
 */
async function searchWithEngine(bytes: Uint8Array, pages: number): Promise<number> {
  const { engine, doc } = await openInEngine(bytes);
  const native = await nodeNative();
  // As the viewer reads them: a code the engine gave no letters for is looked up in the file.
  const fonts = new FontEncodings(bytes);
  let hits = 0;
  for (const page of doc.pages.slice(0, pages)) {
    const [read] = timed('engine: worker reading', () => native.readPageTexts(doc, [page.index]));
    const items = timed('engine: placing runs', () => pageTextItems(read!, fonts));
    hits += timed('engine: finding', () => findInPage(items, QUERY, page.index)).length;
  }
  await engine.closeDocument(doc).toPromise();
  return hits;
}

async function searchWithPdfjs(bytes: Uint8Array, pages: number): Promise<number> {
  const pdfjs = await import('pdfjs-dist/legacy/build/pdf.mjs');
  const document = await pdfjs.getDocument({ data: bytes.slice(), verbosity: 0 }).promise;
  let hits = 0;
  for (let number = 1; number <= Math.min(pages, document.numPages); number++) {
    const start = performance.now();
    const content = await (await document.getPage(number)).getTextContent();
    parts['pdfjs: text content'] = (parts['pdfjs: text content'] ?? 0) + performance.now() - start;
    const runs = content.items.flatMap((item) => ('str' in item ? [item] : []));
    hits += timed('pdfjs: finding', () => findInPage(runs, QUERY, number - 1)).length;
  }
  await document.destroy();
  return hits;
}

/** Poppler's text of the same pages, for scale: a native reader with no places to keep. */
function pdftotext(pages: number): void {
  const run = spawnSync('pdftotext', ['-q', '-l', String(pages), FILE, '-'], { maxBuffer: 1 << 30 });
  if (run.status !== 0) throw new Error(`pdftotext failed: ${run.stderr.toString()}`);
}

const spread = (values: number[]) => {
  const sorted = [...values].sort((a, b) => a - b);
  return `${sorted[0]!.toFixed(0)} / ${sorted[Math.floor(sorted.length / 2)]!.toFixed(0)} / ${sorted.at(-1)!.toFixed(0)} ms`;
};
const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;

it(`searches ${FILE || `${PAGES} made pages`}`, async () => {
  const bytes = FILE ? new Uint8Array(readFileSync(FILE)) : await makePdf(PAGES);
  const readers = [
    ['engine', (data: Uint8Array) => searchWithEngine(data, PAGES)],
    ['pdfjs', (data: Uint8Array) => searchWithPdfjs(data, PAGES)],
    ...(FILE ? ([['pdftotext', () => Promise.resolve(pdftotext(PAGES)).then(() => 0)]] as const) : []),
  ] as const;
  const times: Record<string, number[]> = {};
  const hits: Record<string, number> = {};
  const loads: number[] = [];
  for (let run = 0; run < RUNS; run++) {
    for (const [kind, search] of readers) {
      const start = performance.now();
      hits[kind] = await search(bytes);
      (times[kind] ??= []).push(performance.now() - start);
    }
    // A made file has a known count; on a real one the two readers must agree.
    if (!FILE && hits.engine !== PAGES * 30)
      throw new Error(`engine found ${hits.engine} hits, not ${PAGES * 30}`);
    if (hits.engine !== hits.pdfjs) console.warn(`hits differ: engine ${hits.engine}, PDF.js ${hits.pdfjs}`);
    loads.push(loadavg()[0]!);
    console.log(
      `run ${run + 1}: ${readers.map(([kind]) => `${kind} ${times[kind]!.at(-1)!.toFixed(0)} ms`).join(', ')}, load ${loads.at(-1)!.toFixed(1)}`,
    );
  }
  const ratio = (kind: string) => (median(times.engine!) / median(times[kind]!)).toFixed(2);
  console.log(
    [
      `search ${FILE || 'made file'}, ${PAGES} pages, ${RUNS} runs (min / median / max):`,
      ...readers.map(([kind]) => `  ${kind}: ${spread(times[kind]!)}`),
      `  engine / PDF.js ${ratio('pdfjs')}x${FILE ? `, engine / pdftotext ${ratio('pdftotext')}x` : ''}`,
      `  load ${Math.min(...loads).toFixed(1)}–${Math.max(...loads).toFixed(1)}`,
      '  parts, per run (mean):',
      ...Object.entries(parts).map(([part, total]) => `    ${part}: ${(total / RUNS).toFixed(0)} ms`),
    ].join('\n'),
  );
});
