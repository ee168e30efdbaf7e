// One target's fuzzing loop, in a worker thread whose heap and stack are limited by
// the runner. The input being run sits in shared memory with its start time, so the
// runner can take it when this thread hangs, runs out of memory or dies.
import { parentPort, workerData } from 'node:worker_threads';

import { Mutator, Random } from './mutate';
import { OracleFailure } from './target';
import { TARGETS } from './targets';

interface Job {
  target: string;
  seed: number;
  /** How long to fuzz, counted from when the seeds are ready. */
  millis: number;
  shared: SharedArrayBuffer;
  /** One input to run once (a re-check of a finding) instead of fuzzing. */
  replay?: Uint8Array;
}

export const CONTROL_BYTES = 32;
/** control[0]: 1 while an input runs; control[1]: its length; control[2]: inputs run. */
const job = workerData as Job;
const control = new Int32Array(job.shared, 0, 4);
const started = new Float64Array(job.shared, 16, 1);
const inputArea = new Uint8Array(job.shared, CONTROL_BYTES);

// Parsers log what they refuse; a million refusals are not news.
for (const method of ['log', 'info', 'warn', 'error', 'debug'] as const) console[method] = () => undefined;

function kindOf(error: unknown): string {
  if (error instanceof OracleFailure) return 'oracle';
  if (error instanceof RangeError && /call stack/i.test(error.message)) return 'stack';
  return 'error';
}

async function runOne(run: (input: Uint8Array) => void | Promise<void>, input: Uint8Array): Promise<void> {
  inputArea.set(input.subarray(0, inputArea.length));
  Atomics.store(control, 1, Math.min(input.length, inputArea.length));
  started[0] = Date.now();
  Atomics.store(control, 0, 1);
  try {
    await run(input);
  } catch (error) {
    parentPort?.postMessage({
      type: 'finding',
      kind: kindOf(error),
      message: error instanceof Error ? `${error.name}: ${error.message}` : String(error),
      input,
    });
  } finally {
    Atomics.store(control, 0, 0);
    Atomics.add(control, 2, 1);
  }
}

async function main(): Promise<void> {
  const target = TARGETS.find((candidate) => candidate.name === job.target);
  if (!target) throw new Error(`no target named ${job.target}`);
  if (job.replay) {
    const start = performance.now();
    await runOne(target.run, job.replay);
    parentPort?.postMessage({ type: 'took', millis: performance.now() - start });
    return;
  }
  const seeds = await target.seeds();
  parentPort?.postMessage({ type: 'ready' });
  const deadline = Date.now() + job.millis;
  const random = new Random(job.seed);
  const mutator = new Mutator(random, target.tokens, target.maxLength);
  // Seeds run as they are first; then mutants, some of which are kept to be mutated further.
  const pool: Uint8Array[] = [...seeds];
  for (const seed of seeds) if (Date.now() < deadline) await runOne(target.run, seed);
  while (Date.now() < deadline) {
    const parent = random.pick(pool);
    const input = mutator.mutate(parent, random.pick(pool));
    await runOne(target.run, input);
    if (random.next() < 0.05) {
      if (pool.length < 256) pool.push(input);
      else pool[seeds.length + random.below(256 - seeds.length)] = input;
    }
  }
}

await main();
