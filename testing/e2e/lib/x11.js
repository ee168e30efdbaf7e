// What the display shows: the names of the top-level windows a process owns.
import { execFileSync } from 'node:child_process';

function run(program, args) {
  return execFileSync(program, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
}

function ownerPid(windowId) {
  const match = /= (\d+)/.exec(run('xprop', ['-id', windowId, '_NET_WM_PID']));
  return match ? Number(match[1]) : 0;
}

/** Names of the named top-level windows of `pid` on $DISPLAY. */
export function windowNamesOf(pid) {
  const names = [];
  for (const line of run('xwininfo', ['-root', '-children']).split('\n')) {
    const match = /^\s+(0x[0-9a-f]+) "(.*)":/.exec(line);
    if (!match) continue;
    try {
      if (ownerPid(match[1]) === pid) names.push(match[2]);
    } catch {
      // the window went away while we looked
    }
  }
  return names;
}
