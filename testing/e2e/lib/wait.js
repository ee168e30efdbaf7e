export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// An error without a message is named instead, so a failing driver and a failing page
// script can be told apart in the report.
const describeError = (error) => error?.message || `${error?.name ?? 'an error'} without a message`;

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
      const reason = lastError ? ` (last error: ${describeError(lastError)})` : '';
      throw new Error(`timed out waiting for ${what}${reason}`);
    }
    await sleep(intervalMs);
  }
}
