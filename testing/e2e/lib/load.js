// A busy machine for a journey: stress-ng keeps every core working for a bounded
// time, as parallel builds do on a developer's machine.
import { spawn } from 'node:child_process';
import { availableParallelism } from 'node:os';

/**
 * Starts the load; it ends by itself after `seconds` and at the latest when the
 * test `t` ends. Carries the sandbox's marker, so its clean-up ends it as well.
 */
export function startCpuLoad(sandbox, t, { seconds = 120 } = {}) {
  const generator = spawn(
    'stress-ng',
    ['--cpu', String(availableParallelism()), '--timeout', `${seconds}s`, '--quiet'],
    { env: sandbox.env(), stdio: 'ignore' },
  );
  const ended = new Promise((resolve) => generator.on('exit', resolve));
  t.after(async () => {
    if (generator.exitCode === null && generator.signalCode === null) generator.kill('SIGTERM');
    await ended;
  });
  return generator;
}
