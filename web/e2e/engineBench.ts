// Timings for the engine benchmarks (bench/engines_bench.mjs and the WebKitGTK
// harness run): each measured path runs beside a bare baseline on the same engine.
import {
  closePdfiumDocument,
  createEmptyDocument,
  importPage,
  openPdfiumDocument,
  pageCount,
  pageFacts,
  renderPdfiumPage,
  runPdfiumTask,
  savePdfiumDocument,
} from '../src/engines';
import {
  generateThumbnailPairWithMetadata,
  PageThumbnailService,
  ThumbnailRequestQueue,
} from '../src/files/thumbnails';
import { encodeRendered } from '../src/files/thumbnails/pdfPageRender';
import { fixture } from './engineChecks';

/** A PDF of `pages` pages made by repeating the plain fixture's pages. */
async function manyPages(pages: number): Promise<Uint8Array> {
  const source = await (await fixture('plain.pdf')).arrayBuffer();
  return runPdfiumTask((engine) => {
    const plain = openPdfiumDocument(engine, new Uint8Array(source));
    const target = createEmptyDocument(engine);
    try {
      for (let index = 0; index < pages; index++) importPage(target, plain, (index % 7) + 1, index);
      if (pageCount(target) !== pages) throw new Error('could not build the benchmark PDF');
      return savePdfiumDocument(target);
    } finally {
      closePdfiumDocument(target);
      closePdfiumDocument(plain);
    }
  });
}

async function timed(run: () => Promise<unknown>): Promise<number> {
  const start = performance.now();
  await run();
  return performance.now() - start;
}

function median(values: number[]): number {
  return [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;
}

/** Alternates baseline and measured runs, so machine load hits both alike. */
export async function compare(
  runs: number,
  baseline: () => Promise<unknown>,
  measured: () => Promise<unknown>,
) {
  const base: number[] = [];
  const path: number[] = [];
  await baseline();
  await measured();
  for (let run = 0; run < runs; run++) {
    base.push(await timed(baseline));
    path.push(await timed(measured));
  }
  const [baselineMs, measuredMs] = [median(base), median(path)];
  return {
    baselineMs: Math.round(baselineMs),
    measuredMs: Math.round(measuredMs),
    ratio: +(measuredMs / baselineMs).toFixed(2),
  };
}

/** 200 pages through the request queue against a bare render-and-encode loop (scale 1, JPEG 0.8). */
export async function benchRequestQueue(pages = 200, runs = 3) {
  const bytes = await manyPages(pages);
  const numbers = Array.from({ length: pages }, (_, index) => index + 1);
  let generation = 0;
  const baseline = async () => {
    const buffer = bytes.slice().buffer;
    const document = await runPdfiumTask((engine) => openPdfiumDocument(engine, buffer));
    try {
      for (const number of numbers) {
        const rendered = await runPdfiumTask(() =>
          renderPdfiumPage(document, number - 1, { scale: 1, applyRotation: false }),
        );
        await encodeRendered(rendered!, 'image/jpeg', 0.8);
      }
    } finally {
      await runPdfiumTask(() => closePdfiumDocument(document));
    }
  };
  const measured = async () => {
    const file = new File([bytes.slice()], `bench-${++generation}.pdf`, { type: 'application/pdf' });
    const buffer = await file.arrayBuffer();
    const queue = new ThumbnailRequestQueue({
      service: new PageThumbnailService(),
      readBytes: async () => buffer,
    });
    const answers = await Promise.all(
      numbers.map((number) => queue.requestThumbnail(`p${number}`, file, number)),
    );
    if (answers.some((answer) => !answer)) throw new Error('a page got no thumbnail');
    queue.destroyThumbnails();
  };
  return compare(runs, baseline, measured);
}

/** Thumbnail pair with metadata of a 500-page PDF against a bare open, page 1 rendered twice and 500 sizes read. */
export async function benchThumbnailPair(pages = 500, runs = 5) {
  const bytes = await manyPages(pages);
  let generation = 0;
  const baseline = async () => {
    const buffer = bytes.slice().buffer;
    const renders = await runPdfiumTask((engine) => {
      const document = openPdfiumDocument(engine, buffer);
      try {
        const both = [false, true].map((applyRotation) =>
          renderPdfiumPage(document, 0, { scale: 1, applyRotation })!,
        );
        for (let index = 0; index < pageCount(document); index++) pageFacts(engine, document, index);
        return both;
      } finally {
        closePdfiumDocument(document);
      }
    });
    await Promise.all(renders.map((render) => encodeRendered(render)));
  };
  const measured = async () => {
    const file = new File([bytes.slice()], `pair-${++generation}.pdf`, { type: 'application/pdf' });
    const pair = await generateThumbnailPairWithMetadata(file);
    if (pair.rotated.pageCount !== pages) throw new Error('wrong page count');
  };
  return compare(runs, baseline, measured);
}
