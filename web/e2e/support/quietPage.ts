import type { Page } from 'playwright-core';

/**
 * Waits until the page has gone `quietMs` without a long task, as a user's page would be
 * before the click: work the application still does for a file just opened (reading its
 * page facts) is then not timed as part of the next step.
 */
export async function waitUntilQuiet(page: Page, quietMs = 1_000): Promise<void> {
  await page.evaluate(() => {
    const quiet = window as unknown as { __vqQuietSince: number };
    quiet.__vqQuietSince = performance.now();
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries())
        quiet.__vqQuietSince = Math.max(quiet.__vqQuietSince, entry.startTime + entry.duration);
    }).observe({ type: 'longtask' });
  });
  await page.waitForFunction(
    (ms) => performance.now() - (window as unknown as { __vqQuietSince: number }).__vqQuietSince >= ms,
    quietMs,
    { timeout: 600_000, polling: 250 },
  );
}
