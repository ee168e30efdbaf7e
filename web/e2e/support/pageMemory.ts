// The memory of a page's renderer process (its workers run there too), read from /proc:
// what the machine gives the page, WebAssembly and array buffers included, which the
// JavaScript heap figures leave out.
import { existsSync, readFileSync, writeFileSync } from 'node:fs';

import type { Browser, Page } from 'playwright-core';

import type { ToolRig } from './toolRig';

/** The browser's renderer processes now. */
export async function rendererPids(browser: Browser): Promise<Set<number>> {
  const cdp = await browser.newBrowserCDPSession();
  try {
    const { processInfo } = (await cdp.send('SystemInfo.getProcessInfo')) as {
      processInfo: Array<{ type: string; id: number }>;
    };
    return new Set(processInfo.filter((info) => info.type === 'renderer').map((info) => info.id));
  } finally {
    await cdp.detach();
  }
}

/**
 * The renderer that `open` started. Opening a page starts more than one (the blank page
 * before navigation, a spare for the next page); the page's own is the largest of those
 * still running, as it holds the application.
 */
export async function rendererOf<T>(
  browser: Browser,
  open: () => Promise<T>,
): Promise<{ opened: T; pid: number }> {
  const before = await rendererPids(browser);
  const opened = await open();
  const added = [...(await rendererPids(browser))]
    .filter((pid) => !before.has(pid) && existsSync(`/proc/${pid}/status`))
    .sort((a, b) => residentBytes(b) - residentBytes(a));
  if (added.length === 0) throw new Error('The page started no renderer of its own');
  return { opened, pid: added[0]! };
}

function statusField(pid: number, field: 'VmRSS' | 'VmHWM'): number {
  const match = new RegExp(`^${field}:\\s+(\\d+) kB`, 'm').exec(readFileSync(`/proc/${pid}/status`, 'utf8'));
  if (!match) throw new Error(`No ${field} for process ${pid}`);
  return Number(match[1]) * 1024;
}

/** Resident bytes now. */
export const residentBytes = (pid: number) => statusField(pid, 'VmRSS');

/** The most resident bytes since the last `resetPeak`. */
export const peakBytes = (pid: number) => statusField(pid, 'VmHWM');

/** Starts the peak afresh from what is resident now. */
export function resetPeak(pid: number): void {
  writeFileSync(`/proc/${pid}/clear_refs`, '5');
}

/** Resident bytes that moved less than this between two readings count as settled. */
const SETTLED_BYTES = 1_048_576;
const SETTLE_STEP_MS = 500;
const SETTLE_LIMIT_MS = 60_000;

/**
 * Waits until the process's resident size stops moving: work the page started before
 * (the file model's reading of the file, the engine's open, a collection) must not be
 * counted in, or left out of, what `act` costs by chance of timing.
 */
export async function settled(pid: number): Promise<void> {
  const deadline = Date.now() + SETTLE_LIMIT_MS;
  let last = residentBytes(pid);
  let still = 0;
  while (still < 2 && Date.now() < deadline) {
    await new Promise((resolve) => setTimeout(resolve, SETTLE_STEP_MS));
    const now = residentBytes(pid);
    still = Math.abs(now - last) < SETTLED_BYTES ? still + 1 : 0;
    last = now;
  }
}

/**
 * How far the page's process grew, at its peak, while `act` ran: from what was resident
 * when it started, once the process had settled.
 */
export async function peakGrowth(pid: number, act: () => Promise<void>): Promise<number> {
  await settled(pid);
  resetPeak(pid);
  const resident = residentBytes(pid);
  await act();
  return peakBytes(pid) - resident;
}

/**
 * The viewer showing `bytes` with its first page drawn, and the page's renderer. The bytes
 * are served, not written into the page's start script: a script of that size closes the page.
 */
export async function openInViewer(
  rig: ToolRig,
  bytes: Buffer,
  name: string,
  /** Run in the page before its own scripts. */
  script?: string,
): Promise<{ page: Page; pid: number }> {
  const url = rig.session.serve(`/fixtures/${name}`, bytes);
  // A file of a hundred megabytes takes the application longer to take in, and the engine
  // to open, than the default wait; on a busy machine, many times longer.
  const { opened: page, pid } = await rendererOf(rig.session.browser, () =>
    rig.open('/', 'viewer-scroller', { [`/tmp/${name}`]: { url } }, {}, undefined, 300_000, script),
  );
  await page
    .locator('.vq-page[data-page-index="0"] .vq-page-canvas-host[data-rendered]')
    .waitFor({ timeout: 300_000 });
  return { page, pid };
}
