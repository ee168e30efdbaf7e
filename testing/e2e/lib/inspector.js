// The window's page read through WebKit's remote inspector, for a journey WebDriver
// cannot follow: WebKitWebDriver ends its session when the page's web process dies, and
// a second session is given a new blank page, not the window's. The inspector's HTTP
// server (WEBKIT_INSPECTOR_HTTP_SERVER, set only by the journey that asks, on loopback)
// lists the window's page and keeps it across a new web process. It cannot be joined to
// a WebDriver launch: with both, the sandboxed web process cannot reach the driver.
import WebSocket from 'ws';

import { startDirectly } from './app.js';
import { freePort } from './driver.js';

/** The environment that makes the application serve its page to the inspector on `port`. */
export const inspectorEnv = (port) => ({ WEBKIT_INSPECTOR_HTTP_SERVER: `127.0.0.1:${port}` });

/**
 * Starts the application with `args`, its page served to the inspector: as `startDirectly`
 * (the window's own log goes to the standard streams, not to the product's log file), with
 * the inspector's port.
 */
export async function startWithInspector(sandbox, args = []) {
  const port = await freePort();
  // The same object: its `output` grows as the application writes.
  return Object.assign(startDirectly(sandbox, args, { env: inspectorEnv(port) }), { port });
}

/** The socket path of the first page the inspector lists, or null while it lists none. */
async function pageSocket(port) {
  const listing = await (await fetch(`http://127.0.0.1:${port}/`)).text();
  return /\/socket\/\d+\/\d+\/WebPage/.exec(listing)?.[0] ?? null;
}

/**
 * Evaluates `expression` (synchronous, JSON-able result) in the window's page and
 * answers its value; throws when the page or the inspector does not answer.
 */
export async function evaluateInWindow(port, expression, { timeoutMs = 10000 } = {}) {
  const socket = await pageSocket(port);
  if (!socket) throw new Error('the inspector lists no page');
  const ws = new WebSocket(`ws://127.0.0.1:${port}${socket}`);
  try {
    return await new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error('the inspector did not answer')), timeoutMs);
      ws.on('error', (error) => {
        clearTimeout(timer);
        reject(error);
      });
      ws.on('message', (data) => {
        const message = JSON.parse(data.toString());
        // The page's commands go to its frame target, which the inspector announces first.
        if (message.method === 'Target.targetCreated' && message.params.targetInfo.type === 'page') {
          const evaluate = { id: 2, method: 'Runtime.evaluate', params: { expression, returnByValue: true } };
          ws.send(
            JSON.stringify({
              id: 1,
              method: 'Target.sendMessageToTarget',
              params: { targetId: message.params.targetInfo.targetId, message: JSON.stringify(evaluate) },
            }),
          );
        }
        if (message.method !== 'Target.dispatchMessageFromTarget') return;
        const reply = JSON.parse(message.params.message);
        if (reply.id !== 2) return;
        clearTimeout(timer);
        if (reply.error || reply.result?.wasThrown) {
          reject(new Error(`the page threw: ${JSON.stringify(reply.error ?? reply.result.result)}`));
        } else resolve(reply.result.result.value);
      });
    });
  } finally {
    ws.close();
  }
}

let scripts = 0;

/**
 * Runs `body` in the window's page as an async function, as `App.inPage` does, and
 * answers its JSON-able result. The inspector answers only at once, so the outcome is
 * left in the page and read back; a page that reloads meanwhile answers nothing.
 */
export async function inWindow(port, body, { timeoutMs = 10000 } = {}) {
  const key = `__vqInspected${(scripts += 1)}`;
  await evaluateInWindow(
    port,
    `(() => {
      (async () => { ${body} })().then(
        (value) => { window.${key} = { ok: true, value: value === undefined ? null : value }; },
        (error) => { window.${key} = { ok: false, error: String((error && (error.message || error.name)) || error) }; });
      return true;
    })()`,
  );
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const outcome = await evaluateInWindow(port, `window.${key} ?? null`);
    if (outcome) {
      if (!outcome.ok) throw new Error(outcome.error);
      return outcome.value;
    }
    if (Date.now() > deadline) throw new Error('the page did not finish the script');
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}
