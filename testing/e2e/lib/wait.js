export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/**
 * Polls `probe` until it returns a truthy value and returns that value; throws
 * with `what` once `timeoutMs` has passed. A generous limit that only a broken
 * build reaches, not a speed goal.
 */
export async function waitFor(what, probe, { timeoutMs = 30000, intervalMs = 100 } = {}) {
  const deadline = Date.now() + timeoutMs;
  let lastError;
  for (;;) {
    try {
      const value = await probe();
      if (value) return value;
    } catch (error) {
      lastError = error;
    }
    if (Date.now() > deadline) {
      // WebDriver's failures after a page's web process has died carry no message: the name tells more.
      const reason = lastError
        ? ` (last error: ${lastError.message || lastError.name || String(lastError)})`
        : '';
      throw new Error(`timed out waiting for ${what}${reason}`);
    }
    await sleep(intervalMs);
  }
}
