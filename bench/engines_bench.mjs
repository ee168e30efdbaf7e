// Engine benchmarks in Chromium: the page-thumbnail request queue and the thumbnail
// pair with metadata, each against a bare baseline on the same engine in the same
// run (see web/e2e/engineBench.ts). Build the harness first:
//   (cd web && npx vite build --config vite.e2e.config.ts)
//   node bench/engines_bench.mjs
// The same figures in WebKitGTK come from the engine harness test binary:
//   xvfb-run -a ./build/ci/testing/engines/vq_engine_harness_tests \
//     --gtest_also_run_disabled_tests --gtest_filter='*Benchmark*'
import { openHarness } from "./chromium_harness.mjs";

const harness = await openHarness();
const { page } = harness;
try {
  const queue = await page.evaluate(() =>
    window.vqHarness.bench.requestQueue(),
  );
  console.log(
    `request queue, 200 pages (goal ≤ 1.5x): ${JSON.stringify(queue)}`,
  );
  const pair = await page.evaluate(() =>
    window.vqHarness.bench.thumbnailPair(),
  );
  console.log(
    `thumbnail pair, 500 pages (goal ≤ 1.5x): ${JSON.stringify(pair)}`,
  );
} finally {
  await harness.close();
}
