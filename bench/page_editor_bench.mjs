// Page editor benchmarks in Chromium on a 300-page file whose pages share one font
// and one picture: (1) saving an edit set through the editor, against the same page
// lists built directly with PDFium in the same run (web/e2e/pageEditorBench.ts);
// (2) opening the file in the page editor of the application until the tiles in
// view show thumbnails, against the page-thumbnail service rendering the same pages
// alone (web/e2e/pageEditor.benchrun.ts; needs the stand-in).
// Build the harness first:
//   (cd web && npx vite build --config vite.e2e.config.ts)
//   VQ_STANDIN_BINARY=$PWD/build/ci/testing/standin-server/vq_standin_server node bench/page_editor_bench.mjs
import { spawnSync } from "node:child_process";
import { readFile, stat } from "node:fs/promises";
import { createRequire } from "node:module";
import { createServer } from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.join(here, "..", "web", "dist-e2e");
const { chromium } = createRequire(
  path.join(here, "..", "web", "package.json"),
)("playwright-core");
const TYPES = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".mjs": "text/javascript",
  ".wasm": "application/wasm",
};

async function serve() {
  const server = createServer(async (request, response) => {
    const file = path.normalize(
      path.join(
        root,
        decodeURIComponent(new URL(request.url, "http://x").pathname),
      ),
    );
    try {
      if (!file.startsWith(root) || !(await stat(file)).isFile())
        throw new Error("missing");
      response.writeHead(200, {
        "Content-Type": TYPES[path.extname(file)] ?? "application/octet-stream",
      });
      response.end(await readFile(file));
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { server, url: `http://127.0.0.1:${server.address().port}` };
}

const { server, url } = await serve();
const browser = await chromium.launch({
  executablePath: process.env.VQ_CHROMIUM ?? "/usr/bin/chromium",
  args: [
    "--headless",
    "--no-sandbox",
    "--disable-gpu",
    "--disable-background-networking",
  ],
});
try {
  const page = await browser.newPage();
  await page.route(
    (target) => !target.href.startsWith(url),
    (route) => route.abort(),
  );
  await page.goto(`${url}/e2e/harness.html`);
  await page.waitForFunction(() => Boolean(window.vqHarness));
  const save = await page.evaluate(() =>
    window.vqHarness.bench.pageEditorSave(),
  );
  console.log(
    `page editor save, 300 pages (goal: time ≤ 1.5x, size ≤ 1.05x): ${JSON.stringify(save)}`,
  );
} finally {
  await browser.close();
  server.close();
}

const thumbnails = spawnSync(
  "npx",
  ["vitest", "run", "--config", "vitest.bench.config.ts", "e2e/pageEditor.benchrun.ts"],
  { cwd: path.join(here, "..", "web"), stdio: "inherit" },
);
process.exit(thumbnails.status ?? 1);
