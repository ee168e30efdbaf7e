#!/usr/bin/env node
// Runs the fuzz targets, each in a worker thread with a limited heap and a browser-sized
// stack, for a given time. An input that takes longer than the time limit (checked
// again on a fresh worker, so that a loaded machine is not taken for a hang), exhausts
// the heap, overflows the stack or breaks a target's promise is a finding: it is written
// to the findings folder and the run fails.
//
//   node fuzz/run.mjs [--seconds 600] [--targets raw-pdf,pdf-script] [--jobs 7]
//                     [--seed N] [--time-limit-ms 2000] [--heap-mb 1024] [--stack-kb 984]
//                     [--out DIR] [--replay FILE --targets NAME]
import { createHash } from 'node:crypto';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { availableParallelism, loadavg, tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { Worker } from 'node:worker_threads';

const here = dirname(fileURLToPath(import.meta.url));
const webRoot = join(here, '..');

const { values: options } = parseArgs({
  options: {
    seconds: { type: 'string', default: '5' },
    targets: { type: 'string', default: '' },
    jobs: { type: 'string', default: '1' },
    seed: { type: 'string' },
    'time-limit-ms': { type: 'string', default: '2000' },
    'heap-mb': { type: 'string', default: '1024' },
    // What V8 gives a browser's main thread by default.
    'stack-kb': { type: 'string', default: '984' },
    out: { type: 'string', default: join(tmpdir(), 'vq-fuzz-findings') },
    replay: { type: 'string' },
  },
});

const seconds = Number(options.seconds);
const jobs = Math.max(1, Number(options.jobs));
const timeLimit = Number(options['time-limit-ms']);
const heapMb = Number(options['heap-mb']);
const stackMb = Number(options['stack-kb']) / 1024;
const baseSeed = options.seed === undefined ? Math.floor(Math.random() * 2 ** 31) : Number(options.seed);
const CONTROL_BYTES = 32;
const MAX_INPUT = 1024 * 1024;

async function bundle() {
  const { build } = await import('vite');
  const outDir = mkdtempSync(join(tmpdir(), 'vq-fuzz-'));
  await build({
    configFile: false,
    root: webRoot,
    logLevel: 'warn',
    cacheDir: join(outDir, '.vite'),
    ssr: { noExternal: true, target: 'node' },
    build: {
      ssr: join(here, 'worker.ts'),
      outDir,
      emptyOutDir: false,
      minify: false,
      sourcemap: false,
      target: 'node20',
      rollupOptions: { output: { format: 'esm', entryFileNames: 'worker.mjs' } },
    },
  });
  console.log(`bundled ${(statSync(join(outDir, 'worker.mjs')).size / 1024 / 1024).toFixed(1)} MiB`);
  return { file: join(outDir, 'worker.mjs'), outDir };
}

/** The target names from the bundle's own list, so the runner never disagrees with it. */
async function targetNames(workerFile) {
  const source = readFileSync(workerFile, 'utf8');
  const names = [...source.matchAll(/^\s*name: "([a-z-]+)",$/gm)].map((match) => match[1]);
  return [...new Set(names)];
}

function startWorker(workerFile, job) {
  const shared = new SharedArrayBuffer(CONTROL_BYTES + MAX_INPUT);
  const worker = new Worker(workerFile, {
    workerData: { ...job, shared },
    resourceLimits: { maxOldGenerationSizeMb: heapMb, stackSizeMb: stackMb },
    stdout: true,
    stderr: true,
  });
  return { worker, control: new Int32Array(shared, 0, 4), started: new Float64Array(shared, 16, 1), shared };
}

function currentInput(state) {
  const length = Atomics.load(state.control, 1);
  return new Uint8Array(state.shared, CONTROL_BYTES, length).slice();
}

/** Threads runnable on the machine at this instant (the kernel's count in /proc/loadavg). */
function runnableNow() {
  try {
    const [running] = readFileSync('/proc/loadavg', 'utf8').split(' ')[3].split('/');
    return Number(running) || 0;
  } catch {
    return loadavg()[0];
  }
}

/**
 * The time limit for a second look at a slow input: on a machine with more runnable
 * threads than cores, a thread gets only its share of one, and wall time stretches by as
 * much. The load average alone lags a minute behind: a test run that had just started
 * filled every core while it still read as quiet, and an input that takes a second on a
 * quiet machine was taken for a hang. The threads runnable while the input runs count too.
 */
function loadedTimeLimit(runnable = []) {
  const during = runnable.length ? runnable.reduce((sum, count) => sum + count, 0) / runnable.length : 0;
  return timeLimit * Math.max(1, Math.max(loadavg()[0], during) / availableParallelism());
}

/**
 * Runs one input alone on a fresh worker; answers its verdict ('ok', 'time' or a finding's
 * kind) and the time limit it was held to. `took` gets its time.
 */
function replayOnce(workerFile, target, input, took = () => undefined) {
  return new Promise((resolve) => {
    const state = startWorker(workerFile, { target, seed: 0, millis: 0, replay: input });
    let verdict = 'ok';
    const runnable = [];
    const timer = setInterval(() => {
      if (Atomics.load(state.control, 0) !== 1) return;
      runnable.push(runnableNow());
      if (Date.now() - state.started[0] > loadedTimeLimit(runnable)) {
        verdict = 'time';
        clearInterval(timer);
        void state.worker.terminate();
      }
    }, 50);
    state.worker.on('message', (message) => {
      if (message.type === 'finding') verdict = `${message.kind}: ${message.message}`;
      if (message.type === 'took') took(message.millis);
    });
    state.worker.on('error', (error) => {
      verdict = error.code === 'ERR_WORKER_OUT_OF_MEMORY' ? 'heap' : `crash: ${error.message}`;
    });
    state.worker.on('exit', () => {
      clearInterval(timer);
      resolve({ verdict, limit: loadedTimeLimit(runnable) });
    });
  });
}

function record(findings, target, kind, message, input) {
  const digest = createHash('sha1').update(input).digest('hex').slice(0, 12);
  const folder = join(options.out, target);
  mkdirSync(folder, { recursive: true });
  const path = join(folder, `${kind}-${digest}`);
  writeFileSync(`${path}.bin`, input);
  writeFileSync(`${path}.txt`, `${message}\n`);
  findings.push({ target, kind, message, path: `${path}.bin`, length: input.length });
  console.log(`  ! ${target}: ${kind} (${input.length} bytes) ${message.split('\n')[0]} -> ${path}.bin`);
}

/** Fuzzes one target until its time is up, restarting the worker after each death. */
async function fuzzTarget(workerFile, target, findings) {
  // Time is counted from when a worker's seeds are ready: starting a worker on a loaded
  // machine takes seconds that a short run would otherwise spend on nothing.
  let remaining = seconds * 1000;
  let executions = 0;
  let restarts = 0;
  const signatures = new Map();
  const note = (kind, message, input) => {
    const signature = `${kind}:${message.split('\n')[0]}`;
    const seen = signatures.get(signature) ?? 0;
    signatures.set(signature, seen + 1);
    if (seen < 3) record(findings, target, kind, message, input);
  };
  while (remaining > 0) {
    const state = startWorker(workerFile, { target, seed: baseSeed + restarts * 7919, millis: remaining });
    restarts += 1;
    const pending = [];
    let readyAt = null;
    await new Promise((resolve) => {
      const timer = setInterval(() => {
        if (Atomics.load(state.control, 0) === 1 && Date.now() - state.started[0] > timeLimit) {
          const input = currentInput(state);
          clearInterval(timer);
          void state.worker.terminate();
          pending.push(
            replayOnce(workerFile, target, input).then(({ verdict, limit }) => {
              if (verdict !== 'ok')
                note(
                  verdict === 'time' ? 'time' : 'replay',
                  `took over ${timeLimit} ms, and over the loaded machine's ${Math.round(limit)} ms alone (${verdict})`,
                  input,
                );
            }),
          );
        }
      }, 100);
      state.worker.on('message', (message) => {
        if (message.type === 'ready') readyAt = Date.now();
        if (message.type === 'finding') note(message.kind, message.message, message.input);
      });
      state.worker.on('error', (error) => {
        const input = currentInput(state);
        if (error.code === 'ERR_WORKER_OUT_OF_MEMORY') note('heap', `heap past ${heapMb} MiB`, input);
        else note('crash', String(error.stack ?? error), input);
      });
      state.worker.on('exit', () => {
        clearInterval(timer);
        executions += Atomics.load(state.control, 2);
        // A worker that died before its seeds were ready would only die again.
        remaining = readyAt === null ? 0 : remaining - (Date.now() - readyAt);
        resolve();
      });
    });
    await Promise.all(pending);
  }
  return { target, executions, restarts };
}

async function main() {
  const { file, outDir } = await bundle();
  try {
    const all = await targetNames(file);
    const chosen = options.targets ? options.targets.split(',') : all;
    const unknown = chosen.filter((name) => !all.includes(name));
    if (unknown.length > 0)
      throw new Error(`unknown targets: ${unknown.join(', ')} (known: ${all.join(', ')})`);
    const findings = [];
    if (options.replay) {
      for (const target of chosen) {
        let millis = null;
        const input = new Uint8Array(readFileSync(options.replay));
        const { verdict } = await replayOnce(file, target, input, (value) => (millis = value));
        console.log(`${target}: ${verdict}${millis === null ? '' : ` in ${Math.round(millis)} ms`}`);
        if (verdict !== 'ok') process.exitCode = 1;
      }
      return;
    }
    console.log(`fuzzing ${chosen.join(', ')} for ${seconds} s each (seed ${baseSeed}, ${jobs} at a time)`);
    const queue = [...chosen];
    const results = [];
    await Promise.all(
      Array.from({ length: Math.min(jobs, queue.length) }, async () => {
        for (let target = queue.shift(); target; target = queue.shift()) {
          const result = await fuzzTarget(file, target, findings);
          results.push(result);
          console.log(`  ${result.target}: ${result.executions} executions`);
        }
      }),
    );
    for (const result of results.sort((a, b) => a.target.localeCompare(b.target)))
      console.log(`${result.target.padEnd(20)} ${String(result.executions).padStart(10)} executions`);
    console.log(`${findings.length} findings${findings.length ? ` in ${options.out}` : ''}`);
    if (findings.length > 0) process.exitCode = 1;
  } finally {
    rmSync(outDir, { recursive: true, force: true });
  }
}

await main();
