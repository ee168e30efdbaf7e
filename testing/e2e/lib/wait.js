export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// An error without a message is named instead, so a failing driver and a failing page
// script can be told apart in the report.
const describeError = (error) => error?.message || `${error?.name ?? 'an error'} without a message`;

// How long one check may stay unanswered past the wait's limit: longer than the driver's
// own script limit (60 s), so only a driver or page that stopped answering reaches it.
const UNANSWERED_GRACE_MS = 75000;

const UNANSWERED = Symbol('unanswered');

/** `probe()`'s answer, or UNANSWERED once `limit` (a Date.now() time) has passed without one. */
async function answerBefore(probe, limit) {
  let timer;
  const late = new Promise((resolve) => {
    timer = setTimeout(() => resolve(UNANSWERED), Math.max(0, limit - Date.now()));
  });
  try {
    return await Promise.race([Promise.resolve().then(probe), late]);
  } finally {
    clearTimeout(timer);
  }
}

/**
 * Polls `probe` until it returns a truthy value and returns that value; throws
 * with `what` once `timeoutMs` has passed. A generous limit that only a broken
 * build reaches, not a speed goal. A check that never answers (a WebDriver call
 * into a page that stopped responding) ends the wait too, rather than holding
 * the scenario until the test runner kills it without a word.
 */
export async function waitFor(what, probe, { timeoutMs = 30000, intervalMs = 100 } = {}) {
  const deadline = Date.now() + timeoutMs;
  let lastError;
  for (;;) {
    let value;
    try {
      value = await answerBefore(probe, deadline + UNANSWERED_GRACE_MS);
    } catch (error) {
      // WebDriver has ended the session (the page crashed or hung): no later check can pass.
      if (error?.name === 'NoSuchSessionError') {
        throw new Error(`gave up waiting for ${what}: WebDriver ended the session (${describeError(error)})`);
      }
      lastError = error;
    }
    if (value === UNANSWERED) {
      const seconds = Math.round((Date.now() - deadline + timeoutMs) / 1000);
      throw new Error(
        `timed out waiting for ${what}: a check went unanswered (${seconds} s into the wait; the page or WebKitWebDriver stopped responding)`,
      );
    }
    if (value) {
      // A wait that used most of its limit is where the next failure on a busier machine
      // will be: named in the log, a failed run's report shows which step was near it.
      const waited = Date.now() - deadline + timeoutMs;
      if (waited > timeoutMs / 2)
        console.log(
          `slow wait: ${what} took ${Math.round(waited / 1000)} s of ${Math.round(timeoutMs / 1000)} s`,
        );
      return value;
    }
    if (Date.now() > deadline) {
      const reason = lastError ? ` (last error: ${describeError(lastError)})` : '';
      throw new Error(`timed out waiting for ${what}${reason}`);
    }
    await sleep(intervalMs);
  }
}
