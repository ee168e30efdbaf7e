// Form benchmarks in Chromium, each against a bare baseline in the same run (see
// web/e2e/formsBench.ts and formsKeystrokeBench.ts): the form check of a 60 MiB
// form-less PDF (and its cached repeat) against one byte search of the buffer, the
// browser extraction of 100 pages with 2,000 widgets against a bare PDFium loop reading
// each widget's name and rectangle, and a keystroke in the viewer's form layer of 500
// fields against the same in 5 fields. Build the harness first:
//   (cd web && npx vite build --config vite.e2e.config.ts)
//   node bench/forms_bench.mjs
import { openHarness } from "./chromium_harness.mjs";

const harness = await openHarness();
try {
  const check = await harness.page.evaluate(() =>
    window.vqHarness.bench.acroFormCheck(),
  );
  console.log(
    `form check, 60 MiB without a form (goal ≤ 1.5x; cached repeat ≤ 0.05x): ${JSON.stringify(check)}`,
  );
  const extraction = await harness.page.evaluate(() =>
    window.vqHarness.bench.formExtraction(),
  );
  console.log(
    `field extraction, 100 pages × 20 widgets (goal ≤ 1.5x): ${JSON.stringify(extraction)}`,
  );
  const keystroke = await harness.page.evaluate(() =>
    window.vqHarness.bench.formKeystroke(),
  );
  console.log(
    `keystroke to painted value, 500 fields vs 5 (goal ≤ 1.5x): ${JSON.stringify(keystroke)}`,
  );
} finally {
  await harness.close();
}
