// Trees read from a file, in the application in Chromium: for each file, the sidebar's
// time from the click to its first part shown, the longest task the window was held by
// meanwhile and since the file's bytes reached the page, and how far the page's process
// grew at its peak, against the same sidebar on a file of the same size without the
// tree, interleaved, min/median/max over the runs, with
// the machine's load (bench/tree_limits_bench.mjs runs this; it is no test).
import { loadavg } from 'node:os';

import type { Page } from 'playwright-core';
import { afterAll, beforeAll, it } from 'vitest';

import { openInViewer, peakGrowth } from './support/pageMemory';
import { startToolRig, type ToolRig } from './support/toolRig';
import { attachmentsPdf, deepOutline, plainPdf, wideOutline } from './support/treeFixtures';

const RUNS = Number(process.env.VQ_BENCH_RUNS ?? 3);
const WIDE = process.env.VQ_BENCH_WIDE === '1';
/** Only the cases whose name holds this (e.g. "deep"). */
const ONLY = process.env.VQ_BENCH_ONLY;

interface Case {
  name: string;
  make: () => Buffer;
  button: string;
  shown: (page: Page) => Promise<void>;
  empty: string;
}

const CASES: Case[] = [
  {
    name: 'outline nested 100,000 deep',
    make: () => deepOutline(100_000),
    button: 'Bookmarks',
    shown: (page) => page.getByTestId('bookmarks-partial').waitFor({ timeout: 600_000 }),
    empty: 'No bookmarks in this document',
  },
  {
    name: '100,000 attachments',
    make: () => attachmentsPdf(100_000),
    button: 'Attachments',
    shown: (page) => page.getByTestId('attachments-partial').waitFor({ timeout: 600_000 }),
    empty: 'No attachments in this document',
  },
  ...(WIDE
    ? [
        {
          name: 'outline of 1,000,000 entries',
          make: () => wideOutline(1_000_000),
          button: 'Bookmarks',
          shown: (page: Page) => page.getByTestId('bookmarks-partial').waitFor({ timeout: 600_000 }),
          empty: 'No bookmarks in this document',
        },
      ]
    : []),
];

let rig: ToolRig;
beforeAll(async () => {
  rig = await startToolRig();
});
afterAll(async () => {
  await rig?.close();
});

interface Figures {
  ms: number;
  longestTask: number;
  /** The longest task from the file's bytes reaching the page to the sidebar's answer. */
  longestSinceBytes: number;
  /** The tasks over 200 ms meanwhile. */
  longSinceBytes: number;
  grown: number;
}

/** Every long task of the page from its start, with when it began. */
const RECORD_TASKS = `(() => {
  const tasks = [];
  window.vqTasks = tasks;
  new PerformanceObserver((list) =>
    list.getEntries().forEach((entry) => tasks.push([entry.startTime, entry.duration])),
  ).observe({ type: 'longtask' });
})();`;

type Task = [start: number, duration: number];

async function measure(
  bytes: Buffer,
  button: string,
  shown: (page: Page) => Promise<void>,
): Promise<Figures> {
  const { page, pid } = await openInViewer(rig, bytes, 'bench.pdf', RECORD_TASKS);
  await page.locator(`button[aria-label="${button}"]`).waitFor();
  let ms = 0;
  let clickedAt = 0;
  const grown = await peakGrowth(pid, async () => {
    const started = Date.now();
    // Clicked in the page: the driver's click waits for the page to answer, which is measured here.
    clickedAt = await page.evaluate((label) => {
      document.querySelector<HTMLButtonElement>(`button[aria-label="${label}"]`)!.click();
      return performance.now();
    }, button);
    await shown(page);
    ms = Date.now() - started;
  });
  const { tasks, bytesAt } = await page.evaluate(() => ({
    tasks: (window as unknown as { vqTasks: Task[] }).vqTasks,
    bytesAt: performance.getEntriesByName('vq-fake-bridge:file-read')[0]?.startTime ?? 0,
  }));
  // A task that began before the click but held the window past it counts too.
  const longestFrom = (from: number) =>
    Math.max(
      0,
      ...tasks.filter(([start, duration]) => start + duration >= from).map(([, duration]) => duration),
    );
  await page.context().close();
  const longSinceBytes = tasks.filter(
    ([start, duration]) => start + duration >= bytesAt && duration > 200,
  ).length;
  return {
    ms,
    longestTask: longestFrom(clickedAt),
    longestSinceBytes: longestFrom(bytesAt),
    longSinceBytes,
    grown,
  };
}

const spread = (values: number[]) => {
  const sorted = [...values].sort((a, b) => a - b);
  return `${sorted[0]!.toFixed(0)} / ${sorted[Math.floor(sorted.length / 2)]!.toFixed(0)} / ${sorted.at(-1)!.toFixed(0)}`;
};
const mib = (bytes: number) => bytes / 1_048_576;

it('sidebars on files with huge trees', { timeout: 7_200_000 }, async () => {
  for (const entry of CASES.filter((found) => !ONLY || found.name.includes(ONLY))) {
    const bytes = entry.make();
    const plain = plainPdf(bytes.length);
    const tree: Figures[] = [];
    const base: Figures[] = [];
    for (let run = 0; run < RUNS; run += 1) {
      base.push(
        await measure(plain, entry.button, (page) =>
          page.getByText(entry.empty).waitFor({ timeout: 600_000 }),
        ),
      );
      tree.push(await measure(bytes, entry.button, entry.shown));
      console.info(
        `${entry.name} run ${run + 1}: grew ${mib(tree.at(-1)!.grown).toFixed(1)} MiB, no tree ${mib(base.at(-1)!.grown).toFixed(1)} MiB; tasks over 200 ms from the bytes to the answer ${tree.at(-1)!.longSinceBytes}, no tree ${base.at(-1)!.longSinceBytes}; load ${loadavg()
          .map((value) => value.toFixed(1))
          .join(' ')}`,
      );
    }
    console.info(
      [
        `${entry.name}: ${mib(bytes.length).toFixed(1)} MiB file, ${RUNS} runs, min / median / max`,
        `  click to first part shown: ${spread(tree.map((figure) => figure.ms))} ms (same sidebar, no tree: ${spread(base.map((figure) => figure.ms))} ms)`,
        `  longest task meanwhile: ${spread(tree.map((figure) => figure.longestTask))} ms (no tree: ${spread(base.map((figure) => figure.longestTask))} ms)`,
        `  longest task from the bytes arriving to the answer: ${spread(tree.map((figure) => figure.longestSinceBytes))} ms (no tree: ${spread(base.map((figure) => figure.longestSinceBytes))} ms)`,
        `  process peak growth: ${spread(tree.map((figure) => mib(figure.grown)))} MiB (no tree: ${spread(base.map((figure) => mib(figure.grown)))} MiB)`,
        `  growth beyond the no-tree baseline, per file size: ${spread(tree.map((figure, run) => ((figure.grown - base[run]!.grown) / bytes.length) * 100))} %`,
      ].join('\n'),
    );
  }
});
