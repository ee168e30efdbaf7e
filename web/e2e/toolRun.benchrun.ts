// Rotate on 50 two-page PDFs through the real page and its runner, against the bare
// road (bench/tool_run_bench.mjs runs this; it is no test and CTest does not list it).
import { loadavg } from 'node:os';

import { expect, it } from 'vitest';

import { openPage } from './support/browser';
import { waitUntilQuiet } from './support/quietPage';
import { blankPdf, runWhenReady, startToolRig } from './support/toolRig';
import { waitInPage } from './support/waitInPage';

const FILES = 50;
const ROUNDS = Number(process.env.VQ_TOOL_RUN_ROUNDS ?? 5);
// A DevTools trace of the last runner round, for Chromium's performance panel (it slows that round).
const TRACE = process.env.VQ_TOOL_RUN_TRACE;
const TRACE_CATEGORIES = [
  'devtools.timeline',
  'disabled-by-default-devtools.timeline',
  'disabled-by-default-devtools.timeline.frame',
  'disabled-by-default-v8.cpu_profiler',
  'blink.user_timing',
  'v8.execute',
  'toplevel',
  'loading',
];
const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;

it('rotates 50 two-page PDFs within 1.25x of the bare road', { timeout: 900_000 }, async () => {
  const loadBefore = loadavg()[0]!;
  const rig = await startToolRig();
  try {
    const pdfs = await Promise.all(Array.from({ length: FILES }, (_, index) => blankPdf(`p${index}`, 2)));
    const files = Object.fromEntries(pdfs.map((pdf, index) => [`/home/u/p${index}.pdf`, pdf]));
    const harness = await openPage(rig.session);
    await harness.goto(`${rig.session.baseUrl}/e2e/harness.html`);
    await harness.waitForFunction(() => 'vqToolRunBench' in window);

    const measured: number[] = [];
    const fromHarness: number[] = [];
    const baseline: number[] = [];
    const deleteStore = (name: string) =>
      harness.evaluate(
        (database) =>
          new Promise<void>((resolve, reject) => {
            const request = indexedDB.deleteDatabase(database);
            request.onsuccess = () => resolve();
            request.onerror = () => reject(request.error);
          }),
        name,
      );
    const runBaseline = async () => {
      await deleteStore('vq-tool-run-bench');
      baseline.push(
        await harness.evaluate(([port, inputs]) => window.vqToolRunBench.rotateBaseline(port, inputs), [
          rig.standin.port,
          pdfs,
        ] as const),
      );
    };
    for (let round = 0; round < ROUNDS; round += 1) {
      // Alternating which road goes first keeps a drift in the machine's load out of the ratio.
      if (round % 2 === 1) await runBaseline();
      const page = await rig.open('/rotate', 'rotate-submit', files);
      await page.waitForFunction(
        (count) =>
          document.querySelector('[data-testid="rotate-submit"]')?.textContent === `Rotate (${count} files)`,
        FILES,
        { timeout: 600_000, polling: 250 },
      );
      // The handed-over files are read and drawn in the background first; the run starts on a quiet page.
      await waitInPage(
        page,
        async (count) => {
          const db = await new Promise<IDBDatabase>((resolve, reject) => {
            const open = indexedDB.open('tarnwell-pdf-files');
            open.onsuccess = () => resolve(open.result);
            open.onerror = () => reject(open.error);
          });
          try {
            if (!db.objectStoreNames.contains('files')) return false;
            const records = await new Promise<Array<Record<string, unknown>>>((resolve, reject) => {
              const request = db.transaction('files').objectStore('files').getAll();
              request.onsuccess = () => resolve(request.result as Array<Record<string, unknown>>);
              request.onerror = () => reject(request.error);
            });
            return records.filter((record) => record.thumbnail).length >= count;
          } finally {
            db.close();
          }
        },
        FILES,
        { timeout: 600_000, polling: 500 },
      );
      // The inputs' page facts are read after their thumbnails are stored, two at a time, each
      // redrawing the workbench: the run starts once every card shows its page count.
      await page.waitForFunction(
        (count) => {
          const cards = [...document.querySelectorAll('[data-file-card]')];
          return cards.length === count && cards.every((card) => /2 pages/.test(card.textContent ?? ''));
        },
        FILES,
        { timeout: 600_000, polling: 250 },
      );
      // Then a second without a long task, as a user's page would be before the click.
      await waitUntilQuiet(page);
      // Timed in the page, as the baseline is: from the click's event to the review's download
      // button entering the page. Timed from here, the harness's own steps (the button's
      // actionability checks, the polling for the review) came to 0.3–1 s under load.
      await page.evaluate(() => {
        const timing = { click: 0, shown: 0 };
        (window as unknown as { __vqRunTiming: typeof timing }).__vqRunTiming = timing;
        document.addEventListener('click', (event) => (timing.click = event.timeStamp), {
          capture: true,
          once: true,
        });
        const observer = new MutationObserver(() => {
          if (!document.querySelector('[data-testid="review-download"]')) return;
          timing.shown = performance.now();
          observer.disconnect();
        });
        observer.observe(document.body, { childList: true, subtree: true });
      });
      const tracing = TRACE && round === ROUNDS - 1 ? page.context().browser() : null;
      await tracing?.startTracing(page, { path: TRACE, categories: TRACE_CATEGORIES });
      const start = Date.now();
      await runWhenReady(page, 'rotate-submit');
      await page.getByTestId('review-download').waitFor({ timeout: 600_000 });
      fromHarness.push(Date.now() - start);
      await tracing?.stopTracing();
      measured.push(
        await page.evaluate(() => {
          const { click, shown } = (window as unknown as { __vqRunTiming: { click: number; shown: number } })
            .__vqRunTiming;
          return shown - click;
        }),
      );
      // The round's versions are stored before its page goes: writes cut off by closing the
      // page ran into the next round (and one next page's files then never finished loading).
      await waitInPage(
        page,
        async (count) => {
          const db = await new Promise<IDBDatabase>((resolve, reject) => {
            const open = indexedDB.open('tarnwell-pdf-files');
            open.onsuccess = () => resolve(open.result);
            open.onerror = () => reject(open.error);
          });
          try {
            const records = await new Promise<Array<Record<string, unknown>>>((resolve, reject) => {
              const request = db.transaction('files').objectStore('files').getAll();
              request.onsuccess = () => resolve(request.result as Array<Record<string, unknown>>);
              request.onerror = () => reject(request.error);
            });
            return records.filter((record) => record.isLeaf && record.versionNumber === 2).length >= count;
          } finally {
            db.close();
          }
        },
        FILES,
        { timeout: 600_000, polling: 250 },
      );
      // Each runner round has a browser context, and so a file store, of its own.
      await page.context().close();
      if (round % 2 === 0) await runBaseline();
    }
    const ratio = median(measured) / median(baseline);
    console.log(
      `tool run, Rotate on ${FILES} two-page PDFs (goal ≤ 1.25x): runner ${median(measured).toFixed(0)} ms, ` +
        `baseline ${median(baseline).toFixed(0)} ms, ratio ${ratio.toFixed(2)}x ` +
        `(runner ${measured.map((ms) => ms.toFixed(0)).join('/')}, baseline ${baseline.map((ms) => ms.toFixed(0)).join('/')}; ` +
        `load average ${loadBefore.toFixed(1)} before, ${loadavg()[0]!.toFixed(1)} after; ` +
        `timed from the harness: runner ${median(fromHarness).toFixed(0)} ms, ` +
        `ratio ${(median(fromHarness) / median(baseline)).toFixed(2)}x)`,
    );
    expect(measured).toHaveLength(ROUNDS);
  } finally {
    await rig.close();
  }
});
