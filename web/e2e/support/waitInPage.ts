import type { Page } from 'playwright-core';

/**
 * Runs `check` in the page until it answers a true value, and returns that value. An
 * async check is awaited each time: Playwright's own page wait takes the promise an
 * async check returns as a true answer and stops at once, having waited for nothing.
 */
export async function waitInPage<Arg, Result>(
  page: Page,
  check: (arg: Arg) => Result | Promise<Result>,
  arg: Arg,
  { timeout = 30_000, polling = 100 }: { timeout?: number; polling?: number } = {},
): Promise<Result> {
  const deadline = Date.now() + timeout;
  // Playwright's types unbox handles in the argument; plain values pass as they are.
  const run = check as (arg: unknown) => Result | Promise<Result>;
  for (;;) {
    const value = await page.evaluate(run, arg as unknown);
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`the page check did not hold within ${timeout} ms`);
    await new Promise((resolve) => setTimeout(resolve, polling));
  }
}
