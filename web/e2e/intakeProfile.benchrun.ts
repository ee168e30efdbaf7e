// What holds the window while a large file is taken in: a trace of the page (Chromium's
// timeline and CPU profile) from its start through page 1 drawn and the bookmarks'
// answer, the 134 MB file of a 1,000,000-entry outline handed over (VQ_PROFILE_PLAIN=1: a
// file of the same size without one). Every task of the page's thread over VQ_PROFILE_MS
// (200) is listed with when it ran against the bytes' arrival, the trace's events in it and
// the scripts that ran longest in it. VQ_PROFILE_MORE adds trace categories (e.g.
// "toplevel": where each task was posted from); VQ_PROFILE_SAVE=file keeps the trace and
// VQ_PROFILE_LOAD=file lists a kept one again. A build without minifying names the
// scripts (npx vite build --config vite.e2e.config.ts --minify false --outDir X, then
// VQ_E2E_DIST=X). Run:
//   VQ_STANDIN_BINARY=... npx vitest run --config vitest.bench.config.ts e2e/intakeProfile.benchrun.ts
import { existsSync, readFileSync, writeFileSync } from 'node:fs';

import { it } from 'vitest';

import { openPage } from './support/browser';
import { startToolRig } from './support/toolRig';
import { plainPdf, wideOutline } from './support/treeFixtures';

const LIMIT_MS = Number(process.env.VQ_PROFILE_MS ?? 200);

interface TraceEvent {
  name: string;
  cat: string;
  ph: string;
  ts: number;
  dur?: number;
  pid: number;
  tid: number;
  args?: Record<string, unknown>;
  id?: string;
}

interface ProfileNode {
  id: number;
  callFrame: { functionName: string; url: string; lineNumber: number; columnNumber: number };
  parent?: number;
}

function fixture(): Buffer {
  const plain = process.env.VQ_PROFILE_PLAIN === '1';
  // Written once: the outline takes a while to write.
  const cache = `/tmp/vq-intake-${plain ? 'plain' : 'wide'}.pdf`;
  if (existsSync(cache)) return readFileSync(cache);
  const wide = wideOutline(1_000_000);
  const bytes = plain ? plainPdf(wide.length) : wide;
  writeFileSync(cache, bytes);
  return bytes;
}

it('profile of the intake', { timeout: 1_800_000 }, async () => {
  if (process.env.VQ_PROFILE_LOAD) {
    report(
      (JSON.parse(readFileSync(process.env.VQ_PROFILE_LOAD, 'utf8')) as { traceEvents: TraceEvent[] })
        .traceEvents,
    );
    return;
  }
  const rig = await startToolRig();
  try {
    const bytes = fixture();
    const url = rig.session.serve('/fixtures/bench.pdf', bytes);
    const page = await openPage(rig.session, {
      bridge: {
        responses: {
          start_backend: { value: 'Backend started' },
          get_backend_port: { value: rig.standin.port },
        },
        files: { '/tmp/bench.pdf': { url } },
        openedFiles: ['/tmp/bench.pdf'],
      },
    });
    await rig.session.browser.startTracing(page, {
      categories: [
        'devtools.timeline',
        'disabled-by-default-devtools.timeline',
        'disabled-by-default-v8.cpu_profiler',
        'blink.user_timing',
        'v8',
        ...(process.env.VQ_PROFILE_MORE ? process.env.VQ_PROFILE_MORE.split(',') : []),
      ],
    });
    await page.goto(`${rig.session.baseUrl}/`);
    await page
      .locator('.vq-page[data-page-index="0"] .vq-page-canvas-host[data-rendered]')
      .waitFor({ timeout: 600_000 });
    await page.locator('button[aria-label="Bookmarks"]').click();
    await page
      .getByTestId('bookmarks-partial')
      .or(page.getByText('No bookmarks in this document'))
      .waitFor({ timeout: 600_000 });
    const trace = JSON.parse((await rig.session.browser.stopTracing()).toString()) as {
      traceEvents: TraceEvent[];
    };
    if (process.env.VQ_PROFILE_SAVE) writeFileSync(process.env.VQ_PROFILE_SAVE, JSON.stringify(trace));
    report(trace.traceEvents);
  } finally {
    await rig.close();
  }
});

function report(events: TraceEvent[]): void {
  const names = new Map<string, string>();
  for (const event of events)
    if (event.ph === 'M' && event.name === 'thread_name')
      names.set(`${event.pid}:${event.tid}`, String((event.args as { name: string }).name));
  const bytesMark = events.find((event) => event.name === 'vq-fake-bridge:file-read');
  // The page's main thread: the one whose user timing mark was set.
  const main = bytesMark ? `${bytesMark.pid}:${bytesMark.tid}` : '';
  const onMain = events.filter((event) => `${event.pid}:${event.tid}` === main);
  // Samples of the page's profile (on the same clock as the trace).
  const nodes = new Map<number, ProfileNode>();
  const samples: Array<{ ts: number; node: number }> = [];
  const profile = events.find((event) => event.name === 'Profile' && `${event.pid}:${event.tid}` === main);
  let clock = Number((profile?.args as { data: { startTime: number } } | undefined)?.data.startTime ?? 0);
  for (const event of events) {
    if (event.name !== 'ProfileChunk' || event.pid !== profile?.pid || event.id !== profile.id) continue;
    const data = (
      event.args as {
        data: { cpuProfile?: { nodes?: ProfileNode[]; samples?: number[] }; timeDeltas?: number[] };
      }
    ).data;
    for (const node of data.cpuProfile?.nodes ?? []) nodes.set(node.id, node);
    const deltas = data.timeDeltas ?? [];
    (data.cpuProfile?.samples ?? []).forEach((node, index) => {
      clock += deltas[index] ?? 0;
      samples.push({ ts: clock, node });
    });
  }
  const frameName = (id: number) => {
    const frame = nodes.get(id)?.callFrame;
    if (!frame) return '?';
    const file = (frame.url ?? '').split('/').pop() ?? '';
    return `${frame.functionName || '(anonymous)'} ${file}:${frame.lineNumber + 1}:${frame.columnNumber + 1}`;
  };
  const stackOf = (id: number) => {
    const stack: string[] = [];
    for (let at: number | undefined = id; at !== undefined; at = nodes.get(at)?.parent)
      stack.push(frameName(at));
    return stack;
  };
  console.info(
    `main thread ${names.get(main)}; bytes at ${bytesMark ? (bytesMark.ts / 1000).toFixed(0) : '?'} ms; ${samples.length} samples`,
  );
  const tasks = onMain.filter(
    (event) => event.ph === 'X' && event.name === 'RunTask' && (event.dur ?? 0) > LIMIT_MS * 1000,
  );
  // The figure the intake is judged by: from the bytes on, through the sidebar's answer
  // (the trace ends there).
  const sinceBytes = onMain.filter(
    (event) => event.ph === 'X' && event.name === 'RunTask' && event.ts >= (bytesMark?.ts ?? 0),
  );
  console.info(
    `SUMMARY longest task since the bytes ${(Math.max(0, ...sinceBytes.map((task) => task.dur ?? 0)) / 1000).toFixed(0)} ms; ${sinceBytes.filter((task) => (task.dur ?? 0) > LIMIT_MS * 1000).length} tasks over ${LIMIT_MS} ms`,
  );
  for (const task of tasks) {
    const end = task.ts + (task.dur ?? 0);
    const inside = onMain.filter(
      (event) =>
        event.ph === 'X' &&
        event.ts >= task.ts &&
        event.ts < end &&
        event !== task &&
        (event.dur ?? 0) > 20_000,
    );
    console.info(
      `\nTASK ${(task.dur! / 1000).toFixed(0)} ms at +${((task.ts - (bytesMark?.ts ?? 0)) / 1000).toFixed(0)} ms from bytes`,
    );
    for (const event of inside.slice(0, 12))
      console.info(
        `  ${event.name} ${((event.dur ?? 0) / 1000).toFixed(0)} ms ${JSON.stringify(event.args?.data ?? event.args ?? {}).slice(0, 200)}`,
      );
    // Self time per stack, from the samples inside the task.
    const bySelf = new Map<string, number>();
    const within = samples.filter((sample) => sample.ts >= task.ts && sample.ts < end);
    for (let index = 0; index < within.length; index += 1) {
      const next = within[index + 1]?.ts ?? end;
      const key = stackOf(within[index]!.node).slice(0, 6).join(' < ');
      bySelf.set(key, (bySelf.get(key) ?? 0) + (next - within[index]!.ts));
    }
    for (const [key, us] of [...bySelf].sort((a, b) => b[1] - a[1]).slice(0, 6))
      console.info(`    ${(us / 1000).toFixed(0)} ms  ${key}`);
  }
}
