// The PDF text editor benchmark in WebKitGTK: the same harness page and figures as
// text_editor_bench.mjs, opened in WebKitGTK's MiniBrowser driven by WebKitWebDriver,
// since the application's users meet WebKitGTK, not Chromium. Build the harness first
// and run under a display:
//   (cd web && npx vite build --config vite.e2e.config.ts)
//   xvfb-run -a node bench/text_editor_webkit_bench.mjs
import { execFileSync, spawn } from "node:child_process";
import { createServer } from "node:net";

import { serve } from "./chromium_harness.mjs";
import { benchDocument, printFigures } from "./text_editor_bench.mjs";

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

const pdf = benchDocument();
const { server, url } = await serve();
const port = await freePort();
const driver = spawn(
  "WebKitWebDriver",
  [`--host=127.0.0.1`, `--port=${port}`],
  { stdio: "ignore", detached: true },
);
const base = `http://127.0.0.1:${port}`;
let session = null;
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
  const at = `/session/${session}`;
  await command(base, "POST", `${at}/timeouts`, { script: 1_800_000 });
  await command(base, "POST", `${at}/url`, { url: `${url}/e2e/harness.html` });
  await until("the harness", () =>
    command(base, "POST", `${at}/execute/sync`, {
      script: "return Boolean(window.vqHarness);",
      args: [],
    }),
  );
  const figures = await command(base, "POST", `${at}/execute/async`, {
    script:
      "const done = arguments[arguments.length - 1];" +
      "window.vqHarness.bench.textEditor(arguments[0]).then(done, (error) => done({ error: String(error) }));",
    args: [pdf.toString("base64")],
  });
  if (figures.error) throw new Error(figures.error);
  console.log(
    `WebKitGTK ${execFileSync("pkg-config", ["--modversion", "webkit2gtk-4.1"]).toString().trim()}`,
  );
  printFigures(figures);
} finally {
  if (session)
    await command(base, "DELETE", `/session/${session}`).catch(() => undefined);
  process.kill(-driver.pid, "SIGTERM");
  server.close();
}
