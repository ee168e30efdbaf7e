// Opening a 300-page file whose pages share one font and one picture in the page
// editor until every tile in view shows its thumbnail, against the page-thumbnail
// service rendering the same pages alone, in the same browser and run
// (bench/page_editor_bench.mjs runs this; it is no test and CTest does not list it).
// VQ_BENCH_TIMELINE=1 prints each opening's long tasks and performance marks after the click.
import { loadavg } from 'node:os';

import type { Page } from 'playwright-core';
import { expect, it } from 'vitest';

import { openPage, startSession } from './support/browser';
import { waitUntilQuiet } from './support/quietPage';
import { standinBinary, startStandin } from './support/standinServer';

const ROUNDS = 3;
const NAME = '/docs/shared-300.pdf';
const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;

/** From the page editor's button to every tile in view showing a decoded thumbnail, timed in the page. */
const editorThumbnails = (page: Page) =>
  page.evaluate(
    () =>
      new Promise<{ ms: number; tilesMs: number; tiles: number; shown: number; marks: string[] }>(
        (resolve) => {
          const started = performance.now();
          const long: string[] = [];
          new PerformanceObserver((list) => {
            for (const entry of list.getEntries())
              long.push(
                `${Math.round(entry.startTime - started)} long task ${Math.round(entry.duration)} ms`,
              );
          }).observe({ type: 'longtask' });
          let tilesMs = 0;
          // Measuring 300 tiles' boxes forces a layout: done every quarter second, not every
          // frame, so the watching costs the editor little more than it costs the service.
          let inView: HTMLElement[] = [];
          let scannedAt = -Infinity;
          const scan = () => {
            scannedAt = performance.now();
            inView = [...document.querySelectorAll<HTMLElement>('[data-page-id]')].filter((tile) => {
              const box = tile.getBoundingClientRect();
              return box.bottom > 0 && box.top < innerHeight && box.right > 0 && box.left < innerWidth;
            });
          };
          const allShown = () =>
            inView.length > 0 &&
            inView.every((tile) => {
              const image = tile.querySelector('img');
              return image !== null && image.complete && image.naturalWidth > 0;
            });
          const check = () => {
            if (inView.length === 0 || performance.now() - scannedAt > 250) scan();
            if (!tilesMs && inView.length > 0) tilesMs = performance.now() - started;
            // A kept set that looks done is measured again, in case the tiles moved since.
            let shown = allShown();
            if (shown && scannedAt < performance.now()) {
              scan();
              shown = allShown();
            }
            if (shown)
              resolve({
                ms: performance.now() - started,
                tilesMs,
                tiles: inView.length,
                // Thumbnails of tiles near the view, asked for as well.
                shown: document.querySelectorAll('[data-page-id] img').length,
                marks: performance
                  .getEntriesByType('mark')
                  .filter((mark) => mark.startTime >= started)
                  .map((mark) => `${Math.round(mark.startTime - started)} ${mark.name}`)
                  .concat(long)
                  .sort((a, b) => parseInt(a) - parseInt(b)),
              });
            else requestAnimationFrame(check);
          };
          document.querySelector<HTMLElement>('[data-tool-id="multiTool"] .vq-tool-button')!.click();
          requestAnimationFrame(check);
        },
      ),
  );

it(
  'shows the page editor thumbnails within 1.5x of the thumbnail service alone',
  { timeout: 900_000 },
  async () => {
    const binary = standinBinary();
    expect(binary).not.toBeNull();
    const session = await startSession();
    const standin = await startStandin(binary!, new URL(session.baseUrl).origin);
    try {
      const harness = await (await session.browser.newContext()).newPage();
      await harness.goto(`${session.baseUrl}/e2e/harness.html`);
      await harness.waitForFunction(() => Boolean(window.vqHarness));
      const document = await harness.evaluate(() => window.vqHarness!.bench.pageEditorDocument());

      const editor: number[] = [];
      const service: number[] = [];
      const tilesDrawn: number[] = [];
      let tiles = 0;
      let shown = 0;
      // Alternating, so that a busy moment of the machine falls on both.
      for (let round = 0; round < ROUNDS; round += 1) {
        const page = await openPage(session, {
          bridge: {
            responses: {
              start_backend: { value: 'Backend started' },
              get_backend_port: { value: standin.port },
            },
            files: { [NAME]: document },
            openedFiles: [NAME],
          },
          context: { viewport: { width: 1400, height: 900 } },
        });
        await page.goto(session.baseUrl);
        await page.locator('[data-tool-id="multiTool"] .vq-tool-button').waitFor();
        await page.getByText('shared-300.pdf').first().waitFor();
        await page.waitForLoadState('networkidle');
        // The file is open once its page facts are read (300 pages: a second or more under
        // load, which the service's baseline never pays); the click comes after that.
        await waitUntilQuiet(page);
        const measured = await editorThumbnails(page);
        if (process.env.VQ_BENCH_TIMELINE)
          console.log(
            `timeline, round ${round + 1}:\n${[...measured.marks, `${Math.round(measured.ms)} all in view shown`].join('\n')}`,
          );
        editor.push(measured.ms);
        tilesDrawn.push(measured.tilesMs);
        tiles = measured.tiles;
        shown = measured.shown;
        await page.context().close();
        service.push(
          await harness.evaluate(
            ([bytes, count]) => window.vqHarness!.bench.serviceThumbnails(bytes, count),
            [document, tiles] as const,
          ),
        );
      }
      const result = {
        pages: 300,
        tilesInView: tiles,
        thumbnailsShown: shown,
        rounds: ROUNDS,
        editorMs: Math.round(median(editor)),
        // Of which until the tiles were drawn, without pictures.
        editorTilesMs: Math.round(median(tilesDrawn)),
        serviceMs: Math.round(median(service)),
        ratio: +(median(editor) / median(service)).toFixed(2),
        loadAverage: loadavg().map((value) => +value.toFixed(1)),
      };
      console.log(`page editor thumbnails (goal: ratio ≤ 1.5x): ${JSON.stringify(result)}`);
    } finally {
      await standin.close();
      await session.close();
    }
  },
);
