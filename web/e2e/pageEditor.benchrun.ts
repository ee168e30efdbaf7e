// Opening a 300-page file whose pages share one font and one picture in the page
// editor until every tile in view shows its thumbnail, against the page-thumbnail
// service rendering the same pages alone, in the same browser and run
// (bench/page_editor_bench.mjs runs this; it is no test and CTest does not list it).
// VQ_BENCH_TIMELINE=1 prints each opening's long tasks and performance marks after the click;
// VQ_BENCH_PROFILE=1 prints where a sampled CPU profile of each opening spent its time;
// VQ_BENCH_TRACE=1 prints the main thread's time by kind of work (script, style, layout,
// paint) from a browser trace of each opening, and its tasks over 16 ms.
import { loadavg } from 'node:os';

import type { Browser, CDPSession, Page } from 'playwright-core';
import { expect, it } from 'vitest';

import { openPage, startSession } from './support/browser';
import { waitUntilQuiet } from './support/quietPage';
import { standinBinary, startStandin } from './support/standinServer';

const ROUNDS = Number(process.env.VQ_BENCH_ROUNDS ?? 3);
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
          // Which tiles are in the window, told by an observer as the browser lays them out,
          // and whether they all show their pictures, checked as each picture loads: watching
          // costs the editor's page next to nothing (measuring the boxes of 300 tiles on every
          // frame forced layouts that the service's page never paid for).
          const inView = new Set<Element>();
          let finished = false;
          const allShown = () =>
            inView.size > 0 &&
            [...inView].every((tile) => {
              const image = tile.querySelector('img');
              return image !== null && image.complete && image.naturalWidth > 0;
            });
          const finish = () => {
            // Timed at the frame that shows the last picture, as a user would see it.
            finished = true;
            requestAnimationFrame(() => {
              const ms = performance.now() - started;
              performance.mark('vq-bench-done');
              visibility.disconnect();
              added.disconnect();
              document.removeEventListener('load', check, true);
              resolve({
                ms,
                tilesMs,
                tiles: inView.size,
                // Thumbnails of tiles near the view, asked for as well.
                shown: document.querySelectorAll('[data-page-id] img').length,
                marks: performance
                  .getEntriesByType('mark')
                  .filter((mark) => mark.startTime >= started)
                  .map((mark) => `${Math.round(mark.startTime - started)} ${mark.name}`)
                  .concat(long)
                  .sort((a, b) => parseInt(a) - parseInt(b)),
              });
            });
          };
          function check() {
            if (!finished && allShown()) finish();
          }
          const visibility = new IntersectionObserver((entries) => {
            for (const entry of entries)
              if (entry.isIntersecting) inView.add(entry.target);
              else inView.delete(entry.target);
            if (!tilesMs && inView.size > 0) tilesMs = performance.now() - started;
            check();
          });
          const watch = (node: Node) => {
            if (!(node instanceof Element)) return;
            if (node.matches('[data-page-id]')) visibility.observe(node);
            for (const tile of node.querySelectorAll('[data-page-id]')) visibility.observe(tile);
          };
          const added = new MutationObserver((records) => {
            for (const record of records) record.addedNodes.forEach(watch);
          });
          added.observe(document.body, { childList: true, subtree: true });
          watch(document.body);
          // Pictures' load events do not bubble, but are captured.
          document.addEventListener('load', check, true);
          performance.mark('vq-bench-click');
          document.querySelector<HTMLElement>('[data-tool-id="multiTool"] .vq-tool-button')!.click();
        },
      ),
  );

interface ProfileNode {
  id: number;
  callFrame: { functionName: string; url: string; lineNumber: number; columnNumber: number };
  children?: number[];
}

const frameName = (frame: ProfileNode['callFrame']) =>
  `${frame.functionName || '(anonymous)'} ${frame.url.split('/').pop() ?? ''}:${frame.lineNumber + 1}`;

/**
 * Self time per function and time per function with what it called (components: their
 * own drawing, as React calls their children apart), the largest first; sampled, so an estimate.
 */
function profileTimes(profile: { nodes: ProfileNode[]; samples: number[]; timeDeltas: number[] }, top = 25) {
  const byNode = new Map(profile.nodes.map((node) => [node.id, node]));
  const parent = new Map<number, number>();
  for (const node of profile.nodes) for (const child of node.children ?? []) parent.set(child, node.id);
  const own = new Map<string, number>();
  const within = new Map<string, number>();
  // VQ_BENCH_PROFILE_FOCUS=name: that function's time split by what it called directly.
  const focus = process.env.VQ_BENCH_PROFILE_FOCUS;
  const under = new Map<string, number>();
  // VQ_BENCH_PROFILE_CALLERS=name: that function's time split by the application component it ran for.
  const callersOf = process.env.VQ_BENCH_PROFILE_CALLERS;
  const callers = new Map<string, number>();
  profile.samples.forEach((id, index) => {
    const ms = (profile.timeDeltas[index] ?? 0) / 1000;
    const name = frameName(byNode.get(id)!.callFrame);
    own.set(name, (own.get(name) ?? 0) + ms);
    const seen = new Set<string>();
    let below = name;
    for (let at: number | undefined = id; at !== undefined; at = parent.get(at)) {
      const here = frameName(byNode.get(at)!.callFrame);
      if (focus && here.startsWith(`${focus} `) && !seen.has(here))
        under.set(below, (under.get(below) ?? 0) + ms);
      seen.add(here);
      below = here;
    }
    for (const each of seen) within.set(each, (within.get(each) ?? 0) + ms);
    if (callersOf && [...seen].some((each) => each.startsWith(`${callersOf} `))) {
      const component = [...seen].find((each) => /^[A-Z]\w* (?!styles-|ThemeProvider-|client-)/.test(each));
      if (component) callers.set(component, (callers.get(component) ?? 0) + ms);
    }
  });
  const list = (times: Map<string, number>) =>
    [...times]
      .sort((a, b) => b[1] - a[1])
      .slice(0, top)
      .map(([name, ms]) => `${ms.toFixed(1).padStart(7)} ms  ${name}`);
  // Components and hooks of the application (React's own code is minified).
  const ours = new Map(
    [...within].filter(([name]) => /^(use)?[A-Z]/.test(name) && !name.includes('client-')),
  );
  return [
    'self:',
    ...list(own),
    'with callees:',
    ...list(within),
    'components and hooks:',
    ...list(ours),
    ...(focus ? [`under ${focus}:`, ...list(under)] : []),
    ...(callersOf ? [`${callersOf} for:`, ...list(callers)] : []),
  ];
}

async function startProfile(page: Page): Promise<CDPSession | null> {
  if (!process.env.VQ_BENCH_PROFILE) return null;
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
  await cdp.send('Profiler.start');
  return cdp;
}

async function printProfile(cdp: CDPSession | null, round: number): Promise<void> {
  if (!cdp) return;
  const { profile } = await cdp.send('Profiler.stop');
  console.log(
    `profile, round ${round}:\n${profileTimes(profile as never, Number(process.env.VQ_BENCH_PROFILE_TOP ?? 25)).join('\n')}`,
  );
  await cdp.detach();
}

interface TraceEvent {
  name: string;
  ph: string;
  ts: number;
  dur?: number;
  /** The thread's own (CPU) time, which a busy machine's waits do not inflate. */
  tdur?: number;
  pid: number;
  tid: number;
  args?: { name?: string; data?: { functionName?: string; url?: string; type?: string } };
}

/** A trace event's name, with what it ran where the trace says so. */
function eventLabel(event: TraceEvent): string {
  const data = event.args?.data;
  const what = data?.functionName || data?.type || '';
  return what ? `${event.name}(${what})` : event.name;
}

/** The renderer main thread's self time per trace event name between the two marks, and its tasks. */
function traceSummary(buffer: Buffer): { lines: string[]; cpuMs: number; clickCpuMs: number } {
  const events = (JSON.parse(buffer.toString()) as { traceEvents: TraceEvent[] }).traceEvents;
  const click = events.find((event) => event.name === 'vq-bench-click');
  const done = events.find((event) => event.name === 'vq-bench-done');
  if (!click || !done) return { lines: ['trace: marks not found'], cpuMs: NaN, clickCpuMs: NaN };
  const thread = (event: TraceEvent) => `${event.pid}:${event.tid}`;
  const main = thread(click);
  const spans = events
    .filter(
      (event) => event.ph === 'X' && thread(event) === main && event.ts >= click.ts && event.ts <= done.ts,
    )
    .sort((a, b) => a.ts - b.ts || (b.dur ?? 0) - (a.dur ?? 0));
  const self = new Map<string, number>();
  const stack: Array<{ event: TraceEvent; end: number; children: number; parts: string[]; kinds: string[] }> =
    [];
  // CPU time of the tasks by what they ran first (a timer, a frame, React's scheduler...).
  const byKind = new Map<string, number>();
  const tasks: string[] = [];
  let cpu = 0;
  let firstTaskCpu = 0;
  const close = (until: number) => {
    while (stack.length > 0 && stack[stack.length - 1]!.end <= until) {
      const top = stack.pop()!;
      const own = (top.event.dur ?? 0) - top.children;
      self.set(top.event.name, (self.get(top.event.name) ?? 0) + own / 1000);
      if (stack.length > 0) stack[stack.length - 1]!.children += top.event.dur ?? 0;
      if (stack.length === 1) stack[0]!.kinds.push(eventLabel(top.event));
      if (stack.length === 1 && (top.event.dur ?? 0) > 3_000)
        stack[0]!.parts.push(`${eventLabel(top.event)} ${Math.round((top.event.dur ?? 0) / 1000)}`);
      if (stack.length === 0) {
        const kind = top.kinds[0] ?? top.event.name;
        byKind.set(kind, (byKind.get(kind) ?? 0) + (top.event.tdur ?? 0) / 1000);
        cpu += top.event.tdur ?? 0;
        if (!firstTaskCpu && (top.event.dur ?? 0) > 30_000) firstTaskCpu = top.event.tdur ?? 0;
      }
      if (stack.length === 0 && (top.event.dur ?? 0) > 8_000)
        tasks.push(
          `${Math.round((top.event.ts - click.ts) / 1000)} task ${Math.round((top.event.dur ?? 0) / 1000)} ms (cpu ${Math.round((top.event.tdur ?? 0) / 1000)}): ${top.parts.join(', ')}`,
        );
    }
  };
  for (const event of spans) {
    close(event.ts);
    stack.push({ event, end: event.ts + (event.dur ?? 0), children: 0, parts: [], kinds: [] });
  }
  close(Infinity);
  const total = [...self.values()].reduce((sum, ms) => sum + ms, 0);
  const lines = [
    `main thread busy ${Math.round(total)} ms of ${Math.round((done.ts - click.ts) / 1000)} ms; cpu ${Math.round(cpu / 1000)} ms, the click's task ${Math.round(firstTaskCpu / 1000)} ms`,
    ...[...self]
      .sort((a, b) => b[1] - a[1])
      .slice(0, 18)
      .map(([name, ms]) => `${ms.toFixed(1).padStart(7)} ms  ${name}`),
    'cpu by what the task ran:',
    ...[...byKind]
      .sort((a, b) => b[1] - a[1])
      .slice(0, 12)
      .map(([name, ms]) => `${ms.toFixed(1).padStart(7)} ms  ${name}`),
    'tasks over 8 ms (their parts over 3 ms):',
    ...tasks,
  ];
  return { lines, cpuMs: cpu / 1000, clickCpuMs: firstTaskCpu / 1000 };
}

const TRACE_CATEGORIES = [
  'devtools.timeline',
  'disabled-by-default-devtools.timeline',
  'blink.user_timing',
  'v8.execute',
];

async function startTrace(browser: Browser, page: Page): Promise<boolean> {
  if (!process.env.VQ_BENCH_TRACE) return false;
  await browser.startTracing(page, { categories: TRACE_CATEGORIES });
  return true;
}

/** Prints the trace's summary (all of it with VQ_BENCH_TRACE=2) and keeps its CPU times. */
async function printTrace(
  browser: Browser,
  tracing: boolean,
  round: number,
  cpu: CpuTimes,
  what = 'editor',
): Promise<void> {
  if (!tracing) return;
  const summary = traceSummary(await browser.stopTracing());
  cpu.total.push(summary.cpuMs);
  cpu.click.push(summary.clickCpuMs);
  const lines = process.env.VQ_BENCH_TRACE === '2' ? summary.lines : summary.lines.slice(0, 1);
  console.log(`trace, ${what}, round ${round}: ${lines.join('\n')}`);
}

interface CpuTimes {
  total: number[];
  click: number[];
}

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
      const cpu: CpuTimes = { total: [], click: [] };
      const serviceCpu: CpuTimes = { total: [], click: [] };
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
        const cdp = await startProfile(page);
        const tracing = await startTrace(session.browser, page);
        const measured = await editorThumbnails(page);
        await printTrace(session.browser, tracing, round + 1, cpu);
        await printProfile(cdp, round + 1);
        if (process.env.VQ_BENCH_TIMELINE)
          console.log(
            `timeline, round ${round + 1}:\n${[...measured.marks, `${Math.round(measured.ms)} all in view shown`].join('\n')}`,
          );
        editor.push(measured.ms);
        tilesDrawn.push(measured.tilesMs);
        tiles = measured.tiles;
        shown = measured.shown;
        await page.context().close();
        // The closed page's process winds down (and the editor goes on with the pictures of
        // the margin and its far tiles until then): the service is not timed beside that.
        await new Promise((settle) => setTimeout(settle, 1_000));
        const tracingService = await startTrace(session.browser, harness);
        if (tracingService) await harness.evaluate(() => performance.mark('vq-bench-click'));
        service.push(
          await harness.evaluate(
            ([bytes, count]) => window.vqHarness!.bench.serviceThumbnails(bytes, count),
            [document, tiles] as const,
          ),
        );
        if (tracingService) await harness.evaluate(() => performance.mark('vq-bench-done'));
        await printTrace(session.browser, tracingService, round + 1, serviceCpu, 'service');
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
        // The main thread's own time from the click to the last picture, and of the click's task.
        ...(cpu.total.length > 0 && {
          editorCpuMs: Math.round(median(cpu.total)),
          clickTaskCpuMs: Math.round(median(cpu.click)),
          serviceCpuMs: Math.round(median(serviceCpu.total)),
          cpuRatio: +(median(cpu.total) / median(serviceCpu.total)).toFixed(2),
        }),
      };
      console.log(`page editor thumbnails (goal: ratio ≤ 1.5x): ${JSON.stringify(result)}`);
    } finally {
      await standin.close();
      await session.close();
    }
  },
);
