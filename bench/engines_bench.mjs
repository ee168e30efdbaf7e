// Engine benchmarks in Chromium: the page-thumbnail request queue and the thumbnail
// pair with metadata, each against a bare baseline on the same engine in the same
// run (see web/e2e/engineBench.ts). Build the harness first:
//   (cd web && npx vite build --config vite.e2e.config.ts)
//   node bench/engines_bench.mjs
// The same figures in WebKitGTK come from the engine harness test binary:
//   xvfb-run -a ./build/ci/testing/engines/vq_engine_harness_tests \
//     --gtest_also_run_disabled_tests --gtest_filter='*Benchmark*'
import { readFile, stat } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { createServer } from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.join(here, '..', 'web', 'dist-e2e');
const { chromium } = createRequire(path.join(here, '..', 'web', 'package.json'))('playwright-core');
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.wasm': 'application/wasm' };

async function serve() {
  const server = createServer(async (request, response) => {
    const file = path.normalize(path.join(root, decodeURIComponent(new URL(request.url, 'http://x').pathname)));
    try {
      if (!file.startsWith(root) || !(await stat(file)).isFile()) throw new Error('missing');
      response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream' });
      response.end(await readFile(file));
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, url: `http://127.0.0.1:${server.address().port}` };
}

const { server, url } = await serve();
const browser = await chromium.launch({
  executablePath: process.env.VQ_CHROMIUM ?? '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking'],
});
try {
  const page = await browser.newPage();
  await page.route((target) => !target.href.startsWith(url), (route) => route.abort());
  await page.goto(`${url}/e2e/harness.html`);
  await page.waitForFunction(() => Boolean(window.vqHarness));
  const queue = await page.evaluate(() => window.vqHarness.bench.requestQueue());
  console.log(`request queue, 200 pages (goal ≤ 1.5x): ${JSON.stringify(queue)}`);
  const pair = await page.evaluate(() => window.vqHarness.bench.thumbnailPair());
  console.log(`thumbnail pair, 500 pages (goal ≤ 1.5x): ${JSON.stringify(pair)}`);
} finally {
  await browser.close();
  server.close();
}
