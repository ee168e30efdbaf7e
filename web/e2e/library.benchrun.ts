// The library page with 2,000 stored files and 200 server entries: time to its
// first rows painted, and from a new file's record stored to its row painted, against a
// bare page drawing the same records with TanStack Virtual alone, in the same run
// (bench/library_bench.mjs runs this; it is no test and CTest does not list it).
// VQ_BENCH_TIMELINE=1 prints, for each new file's row, the page's performance marks and
// long tasks from the record stored to the row painted.
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';

import type { Page } from 'playwright-core';
import { expect, it } from 'vitest';

import { openPage, startSession } from './support/browser';
import { standinBinary, startStandin } from './support/standinServer';
import { changeStoredRecords } from './support/storedRecords';
import { waitInPage } from './support/waitInPage';

const STORED = 2_000;
const SERVER = 200;
const ROUNDS = 3;
const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;

// From `start()` in the page to the first listed row on screen (the frame after it
// enters the document), measured inside the page so no driver round trip counts.
const firstRowAfter = (page: Page, start: string) =>
  page.evaluate(
    (startBody) =>
      new Promise<number>((resolve) => {
        const selector =
          '[data-testid="vq-files-list"] [data-file-id], [data-testid="bare-list"] [data-file-id]';
        const started = performance.now();
        const seen = () => {
          if (!document.querySelector(selector)) return false;
          requestAnimationFrame(() => requestAnimationFrame(() => resolve(performance.now() - started)));
          return true;
        };
        const observer = new MutationObserver(() => seen() && observer.disconnect());
        observer.observe(document, { childList: true, subtree: true });
        new Function(startBody)();
      }),
    start,
  );

/** The application is up: its start page shown and nothing more loading. */
async function appUp(page: Page, address: string) {
  await page.goto(address);
  await page.getByText('Open a PDF to get started').waitFor();
  await page.waitForLoadState('networkidle');
}

async function seedStore(page: Page) {
  // The page creates its store shortly after start; opening it earlier would make an empty one.
  await waitInPage(
    page,
    async () =>
      (await indexedDB.databases()).some((info) => info.name === 'tarnwell-pdf-files' && info.version),
    undefined,
    { polling: 100 },
  );
  await changeStoredRecords(page, { seed: STORED });
}

/**
 * Marks the moment the store holds a record of the watched name (its write's
 * transaction complete), whoever writes it: the application's own upload or the
 * bare page's helper. Both figures start there, so the upload before it counts on
 * neither side.
 */
function watchStoreWrites() {
  const watched = window as unknown as {
    vqWatchedName?: string;
    vqStoredAt?: number;
    vqAfterStored?: () => void;
  };
  for (const method of ['put', 'add'] as const) {
    const original = IDBObjectStore.prototype[method];
    IDBObjectStore.prototype[method] = function (this: IDBObjectStore, value: unknown, key?: IDBValidKey) {
      const request = original.call(this, value, key);
      if (watched.vqWatchedName && (value as { name?: unknown } | null)?.name === watched.vqWatchedName) {
        this.transaction.addEventListener('complete', () => {
          watched.vqStoredAt ??= performance.now();
          watched.vqAfterStored?.();
        });
      }
      return request;
    };
  }
}

/** Starts watching for `name`: its store write, then its row on screen (the frame after it enters). */
const watchNewRow = (page: Page, name: string) =>
  page.evaluate((wanted) => {
    const watched = window as unknown as {
      vqWatchedName?: string;
      vqStoredAt?: number;
      vqNewRowMs?: Promise<number>;
    };
    watched.vqWatchedName = wanted;
    delete watched.vqStoredAt;
    const long: PerformanceEntry[] = [];
    new PerformanceObserver((list) => long.push(...list.getEntries())).observe({ type: 'longtask' });
    const timeline = () => {
      const from = watched.vqStoredAt ?? 0;
      (window as unknown as { vqTimeline?: string[] }).vqTimeline = [
        ...performance.getEntriesByType('mark').filter((mark) => mark.startTime >= from),
        ...long.filter((task) => task.startTime + task.duration >= from),
      ]
        .sort((a, b) => a.startTime - b.startTime)
        .map(
          (entry) =>
            `${Math.round(entry.startTime - from)} ${entry.name}${entry.duration ? ` ${Math.round(entry.duration)} ms` : ''}`,
        );
    };
    watched.vqNewRowMs = new Promise<number>((resolve, reject) => {
      const seen = () => {
        const rows = document.querySelectorAll(
          '[data-testid="vq-files-list"] [data-file-id], [data-testid="bare-list"] [data-file-id]',
        );
        if (![...rows].some((row) => row.textContent?.includes(wanted))) return false;
        const storedAt = watched.vqStoredAt;
        requestAnimationFrame(() =>
          requestAnimationFrame(() =>
            storedAt === undefined
              ? reject(new Error(`${wanted} was listed before it was stored`))
              : (timeline(), resolve(performance.now() - storedAt)),
          ),
        );
        return true;
      };
      const observer = new MutationObserver(() => seen() && observer.disconnect());
      observer.observe(document, { childList: true, subtree: true, characterData: true });
    });
  }, name);

async function newRowMs(page: Page): Promise<number> {
  const ms = await page.evaluate(() => (window as unknown as { vqNewRowMs: Promise<number> }).vqNewRowMs);
  if (process.env.VQ_BENCH_TIMELINE)
    console.log(
      `timeline from the record stored:\n${(await page.evaluate(() => (window as unknown as { vqTimeline: string[] }).vqTimeline)).join('\n')}\n${Math.round(ms)} row painted`,
    );
  return ms;
}

it('paints the library within 1.5x of a bare virtual list', { timeout: 900_000 }, async () => {
  const binary = standinBinary();
  expect(binary).not.toBeNull();
  const session = await startSession();
  const folder = mkdtempSync(join(tmpdir(), 'vq-library-bench-'));
  const fixtures = join(folder, 'fixtures.json');
  writeFileSync(fixtures, JSON.stringify({ appConfig: { storageEnabled: true } }));
  const standin = await startStandin(binary!, new URL(session.baseUrl).origin, [], {
    VQ_STANDIN_FIXTURES: fixtures,
  });
  const server = `http://127.0.0.1:${standin.port}`;
  try {
    for (let index = 0; index < SERVER; index += 1) {
      const form = new FormData();
      form.append('file', new Blob(['%PDF-1.4'], { type: 'application/pdf' }), `remote-${index}.pdf`);
      await fetch(`${server}/api/v1/storage/files`, { method: 'POST', body: form });
    }
    const page = await openPage(session, {
      bridge: {
        responses: {
          start_backend: { value: 'Backend started' },
          get_backend_port: { value: standin.port },
        },
      },
      context: { viewport: { width: 1400, height: 900 } },
    });
    await page.addInitScript(watchStoreWrites);
    await page.goto(session.baseUrl);
    await page.getByText('Open a PDF to get started').waitFor();
    await seedStore(page);

    const ours = { firstRowsMs: [] as number[], afterChangeMs: [] as number[] };
    const bare = { firstRowsMs: [] as number[], afterChangeMs: [] as number[] };
    // Alternating, so that a busy moment of the machine falls on both.
    for (let round = 0; round < ROUNDS; round += 1) {
      // Both sides from a page that is up: the library from the application's rail, the
      // bare list from its own page, both reading the store and the server list anew.
      await appUp(page, session.baseUrl);
      ours.firstRowsMs.push(
        await firstRowAfter(page, `document.querySelector('[aria-label="File library"]').click();`),
      );
      await page.getByRole('tab', { name: 'Recent' }).click();
      await page
        .getByTestId('vq-files-count')
        .filter({ hasText: `${STORED + SERVER + round} items` })
        .waitFor();
      const name = `added-${round}.pdf`;
      const chooser = page.waitForEvent('filechooser');
      await page.getByRole('button', { name: 'Upload', exact: true }).click();
      const files = await chooser;
      await watchNewRow(page, name);
      await files.setFiles({
        name,
        mimeType: 'application/pdf',
        buffer: Buffer.from(`%PDF-1.4\n% ${name}\n%%EOF\n`),
      });
      ours.afterChangeMs.push(await newRowMs(page));

      await page.goto(
        `${session.baseUrl}/e2e/libraryBaseline.html?wait&server=${encodeURIComponent(server)}`,
      );
      await page.waitForFunction(() => typeof window.vqBaselineShow === 'function');
      bare.firstRowsMs.push(await firstRowAfter(page, 'window.vqBaselineShow();'));
      const bareName = `bare-${round}.pdf`;
      await watchNewRow(page, bareName);
      // The bare page is told of the change the moment it is stored, as the application tells its views.
      await page.evaluate(() => {
        const watched = window as unknown as { vqAfterStored?: () => void; vqBaselineReload: () => void };
        watched.vqAfterStored = () => watched.vqBaselineReload();
      });
      await changeStoredRecords(page, { put: bareName });
      bare.afterChangeMs.push(await newRowMs(page));
      // The baseline's record leaves again, so both sides list the same files next round.
      await changeStoredRecords(page, { remove: bareName });
    }
    const figure = (side: typeof ours) => ({
      firstRowsMs: Math.round(median(side.firstRowsMs)),
      afterChangeMs: Math.round(median(side.afterChangeMs)),
    });
    const result = {
      stored: STORED,
      serverEntries: SERVER,
      rounds: ROUNDS,
      library: figure(ours),
      bare: figure(bare),
      firstRowsRatio: +(median(ours.firstRowsMs) / median(bare.firstRowsMs)).toFixed(2),
      afterChangeRatio: +(median(ours.afterChangeMs) / median(bare.afterChangeMs)).toFixed(2),
      loadAverage: loadavg().map((value) => +value.toFixed(1)),
    };
    console.log(`library page (goal: each ratio ≤ 1.5x): ${JSON.stringify(result)}`);
  } finally {
    await standin.close();
    await session.close();
    rmSync(folder, { recursive: true, force: true });
  }
});
