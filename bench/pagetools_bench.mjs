// Page-tool benchmarks in Chromium, each against a bare baseline in the same run
// (see web/e2e/pageToolBench.ts): Adjust Colors/Contrast on three 20-page PDFs
// against PDF.js alone rendering the same pages at scale 2, and Remove
// Annotations on 300 pages of 10 annotations against PDFium opening and saving
// the file. Build the harness first:
//   (cd web && npx vite build --config vite.e2e.config.ts)
//   node bench/pagetools_bench.mjs
import { openHarness } from "./chromium_harness.mjs";

const harness = await openHarness();
try {
  const adjust = await harness.page.evaluate(() =>
    window.vqHarness.bench.adjustContrast(),
  );
  console.log(
    `adjust colors/contrast, 3 × 20 pages (goal ≤ 2.5x): ${JSON.stringify(adjust)}`,
  );
  const annotations = await harness.page.evaluate(() =>
    window.vqHarness.bench.removeAnnotations(),
  );
  console.log(
    `remove annotations, 300 pages × 10 (goal ≤ 1.5x): ${JSON.stringify(annotations)}`,
  );
} finally {
  await harness.close();
}
