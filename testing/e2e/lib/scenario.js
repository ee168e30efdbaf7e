// Per-scenario set-up and tear-down: a fresh sandbox, and afterwards every
// process of the scenario ended and its folder removed (kept with
// VQ_E2E_KEEP=1 for a look after a failure).
import { readFileSync } from 'node:fs';
import { test } from 'node:test';

import { killAllWithMarker, processesWithMarker } from './processes.js';
import { Sandbox } from './sandbox.js';

function tail(file, lines = 40) {
  try {
    return readFileSync(file, 'utf8').split('\n').slice(-lines).join('\n');
  } catch {
    return '(none)';
  }
}

/** Ends the sandbox's applications and every process left with its marker; answers those left. */
async function endProcesses(sandbox) {
  for (const app of [...sandbox.running]) await app.dispose();
  const left = processesWithMarker(sandbox.marker);
  await killAllWithMarker(sandbox.marker);
  return left;
}

function useSandbox(t) {
  const sandbox = new Sandbox();
  t.after(async () => {
    const left = await endProcesses(sandbox);
    if (left.length > 0) {
      t.diagnostic(`ended leftover processes: ${left.map((p) => `${p.pid} ${p.command}`).join('; ')}`);
    }
    if (process.env.VQ_E2E_KEEP) {
      t.diagnostic(`sandbox kept at ${sandbox.root}`);
    } else {
      sandbox.remove();
    }
  });
  return sandbox;
}

/**
 * A first line for a failure whose cause was a page process that died, with the lines
 * the logs hold about it: otherwise only the wait it cut short would be named.
 */
function crashHeadline(sandbox) {
  const reports = [...sandbox.running].map((app) => app.pageCrashReport()).filter(Boolean);
  if (reports.length === 0) return null;
  return [...reports, ...sandbox.crashLines()].join('\n');
}

/** Shell log and WebDriver log tails for a failure message. */
function describeState(sandbox) {
  const driverLogs = Array.from({ length: sandbox.launches }, (_, i) => i + 1)
    .map((n) => `--- webdriver-${n}.log\n${tail(`${sandbox.stateDir}/webdriver-${n}.log`)}`)
    .join('\n');
  return `--- shell log\n${sandbox.shellLog().join('\n')}\n${driverLogs}`;
}

/**
 * WebKitGTK's own abort, not the application's: its Skia stops the page process when its
 * shader language parser fails on its own code ("integer is too large: 0", "Unable to load
 * module sksl_rt_shader"). The parser takes a number as too large when the thread's errno
 * is set under it, which only a signal handler in the page process can do. It strikes a
 * scenario at random on a loaded machine (one of about seventy in some full runs); the
 * application reloads the page after it, but WebDriver ends its session with the page.
 * Nothing else earns a second run.
 */
const WEBKIT_SKIA_ABORT = /skia\/src\/(sksl|core\/SkRuntimeEffect)|Unable to load module sksl/;

function skiaAbort(sandbox) {
  if (![...sandbox.running].some((app) => app.pageCrashReport())) return null;
  return sandbox.crashLines().find((line) => WEBKIT_SKIA_ABORT.test(line)) ?? null;
}

/**
 * One end-to-end scenario: `body(sandbox, t)` runs with a fresh sandbox; a
 * failure carries the shell log and the WebDriver logs. `options` are
 * node:test's (for example `{ skip: 'reason' }` for a scenario whose
 * application side has not landed; VQ_E2E_RUN_PENDING=1 runs those anyway).
 * A scenario cut short by WebKit's Skia abort runs once more, in a fresh sandbox, and
 * says so.
 */
export function scenario(name, options, body) {
  const effective = process.env.VQ_E2E_RUN_PENDING ? { ...options, skip: false } : options;
  test(name, effective, async (t) => {
    const run = async (sandbox) => {
      try {
        await body(sandbox, t);
      } catch (error) {
        if (error instanceof Error) {
          const crash = crashHeadline(sandbox);
          error.message = `${crash ? `${crash}\n` : ''}${error.message}\n${describeState(sandbox)}`;
        }
        throw error;
      }
    };
    const first = useSandbox(t);
    try {
      await run(first);
    } catch (error) {
      const abort = skiaAbort(first);
      if (!abort) throw error;
      t.diagnostic(`WebKit's Skia aborted the page process (${abort.trim()}); the scenario runs once more`);
      await endProcesses(first);
      await run(useSandbox(t));
    }
  });
}
