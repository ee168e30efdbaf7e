// The harness build (web/dist-e2e) served on 127.0.0.1 and a headless Chromium
// for the benchmarks; every request that leaves the page's origin is refused.
import { readFile, stat } from "node:fs/promises";
import { createRequire } from "node:module";
import { createServer } from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const defaultRoot = path.join(here, "..", "web", "dist-e2e");
const { chromium } = createRequire(
  path.join(here, "..", "web", "package.json"),
)("playwright-core");
const TYPES = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".mjs": "text/javascript",
  ".css": "text/css",
  ".wasm": "application/wasm",
};

/**
 * The harness build on a free loopback port; the caller closes `server`. `root` serves
 * another build of it (a baseline measured alongside).
 */
export async function serve(root = defaultRoot) {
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

/** The benchmarks' headless Chromium, with `args` added; the caller closes it. */
export function launchChromium(args = []) {
  return chromium.launch({
    executablePath: process.env.VQ_CHROMIUM ?? "/usr/bin/chromium",
    args: [
      "--headless",
      "--no-sandbox",
      "--disable-gpu",
      "--disable-background-networking",
      ...args,
    ],
  });
}

/**
 * The harness page; `root` opens another build of it (a baseline measured alongside),
 * `args` are added to Chromium's command line.
 */
export async function openHarness(root = defaultRoot, { args = [] } = {}) {
  const { server, url } = await serve(root);
  const browser = await launchChromium(args);
  const page = await browser.newPage();
  await page.route(
    (target) => !target.href.startsWith(url),
    (route) => route.abort(),
  );
  await page.goto(`${url}/e2e/harness.html`);
  await page.waitForFunction(() => Boolean(window.vqHarness));
  return {
    page,
    close: async () => {
      await browser.close();
      server.close();
    },
  };
}
