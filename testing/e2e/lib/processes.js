// Finds the processes of one scenario by the marker in their environment, which
// every descendant inherits, so that leftovers can be reported and ended.
import { readFileSync, readdirSync } from 'node:fs';

import { sleep } from './wait.js';

function environOf(pid) {
  try {
    return readFileSync(`/proc/${pid}/environ`, 'latin1');
  } catch {
    return '';
  }
}

function commandOf(pid) {
  try {
    return readFileSync(`/proc/${pid}/cmdline`, 'latin1').split('\0').filter(Boolean).join(' ');
  } catch {
    return '';
  }
}

function isZombie(pid) {
  try {
    return /\) Z /.test(readFileSync(`/proc/${pid}/stat`, 'latin1'));
  } catch {
    return true;
  }
}

/** Live processes carrying `marker`, as {pid, command}. */
export function processesWithMarker(marker) {
  const needle = `VQ_E2E_MARKER=${marker}\0`;
  const found = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    const pid = Number(entry);
    if (pid === process.pid || isZombie(pid)) continue;
    if (environOf(pid).includes(needle)) found.push({ pid, command: commandOf(pid) });
  }
  return found;
}

function parentOf(pid) {
  try {
    // The command name in parentheses may hold spaces; the parent follows it.
    const stat = readFileSync(`/proc/${pid}/stat`, 'latin1');
    return Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
  } catch {
    return 0;
  }
}

function descendsFrom(pid, ancestor) {
  // WebKit's sandbox launcher stands between the application and its helpers.
  for (let depth = 0, at = parentOf(pid); depth < 8 && at > 1; depth += 1, at = parentOf(at)) {
    if (at === ancestor) return true;
  }
  return false;
}

/**
 * Live descendants of `ancestor` (children, or children of a sandbox launcher it
 * started) that run `program` (the launcher, which names it too, is not one), as
 * process ids.
 */
export function descendantsRunning(ancestor, program) {
  const found = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    const pid = Number(entry);
    const [executable = ''] = commandOf(pid).split(' ');
    if (!isZombie(pid) && executable.endsWith(program) && descendsFrom(pid, ancestor)) found.push(pid);
  }
  return found;
}

export function isAlive(pid) {
  try {
    process.kill(pid, 0);
    return !isZombie(pid);
  } catch {
    return false;
  }
}

/** Waits until no process carries `marker` (but those in `except`); returns the ones left. */
export async function waitForNoProcesses(marker, { except = [], timeoutMs = 15000 } = {}) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const left = processesWithMarker(marker).filter((p) => !except.includes(p.pid));
    if (left.length === 0 || Date.now() > deadline) return left;
    await sleep(100);
  }
}

/** Ends every process of the scenario: TERM first, KILL for the ones that stay. */
export async function killAllWithMarker(marker) {
  const signalAll = (signal) => {
    for (const { pid } of processesWithMarker(marker)) {
      try {
        process.kill(pid, signal);
      } catch {
        // already gone
      }
    }
  };
  signalAll('SIGTERM');
  if ((await waitForNoProcesses(marker, { timeoutMs: 3000 })).length === 0) return;
  signalAll('SIGKILL');
  await waitForNoProcesses(marker, { timeoutMs: 3000 });
}
