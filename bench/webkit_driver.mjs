// The harness page in WebKitGTK's MiniBrowser, driven by WebKitWebDriver over loopback,
// for the benchmarks that must be measured where the application's users are.
import { spawn } from "node:child_process";
import { createServer } from "node:net";

const MINIBROWSER =
  process.env.VQ_MINIBROWSER ??
  "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function until(what, check) {
  for (let attempt = 0; attempt < 600; attempt += 1) {
    if (await check().catch(() => false)) return;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`gave up waiting for ${what}`);
}

async function command(base, method, path, body) {
  const response = await fetch(`${base}${path}`, {
    method,
    headers: { "Content-Type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const answer = await response.json();
  if (!response.ok) throw new Error(JSON.stringify(answer.value ?? answer));
  return answer.value;
}

/**
 * A MiniBrowser session; `load` opens the harness afresh, `run` awaits a page script
 * that ends by calling `done(value)`. The caller closes it.
 */
export async function openWebKitHarness(url) {
  const port = await freePort();
  const driver = spawn(
    "WebKitWebDriver",
    [`--host=127.0.0.1`, `--port=${port}`],
    { stdio: "ignore", detached: true },
  );
  const base = `http://127.0.0.1:${port}`;
  let session = null;
  const close = async () => {
    if (session)
      await command(base, "DELETE", `/session/${session}`).catch(
        () => undefined,
      );
    process.kill(-driver.pid, "SIGTERM");
  };
  try {
    await until(
      "WebKitWebDriver",
      async () => (await fetch(`${base}/status`)).ok,
    );
    session = (
      await command(base, "POST", "/session", {
        capabilities: {
          alwaysMatch: {
            browserName: "MiniBrowser",
            "webkitgtk:browserOptions": {
              binary: MINIBROWSER,
              args: ["--automation"],
            },
          },
        },
      })
    ).sessionId;
  } catch (error) {
    await close();
    throw error;
  }
  const at = `/session/${session}`;
  await command(base, "POST", `${at}/timeouts`, { script: 1_800_000 });
  return {
    load: async () => {
      await command(base, "POST", `${at}/url`, {
        url: `${url}/e2e/harness.html`,
      });
      await until("the harness", () =>
        command(base, "POST", `${at}/execute/sync`, {
          script: "return Boolean(window.vqHarness);",
          args: [],
        }),
      );
    },
    run: async (body, args) => {
      const value = await command(base, "POST", `${at}/execute/async`, {
        script:
          "const done = arguments[arguments.length - 1];" +
          `Promise.resolve().then(async () => { ${body} }).then(done, (error) => done({ error: String(error) }));`,
        args,
      });
      if (value && value.error) throw new Error(value.error);
      return value;
    },
    close,
  };
}
