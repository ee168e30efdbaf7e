// The PDF text editor benchmark in WebKitGTK: the same harness page and figures as
// text_editor_bench.mjs, opened in WebKitGTK's MiniBrowser driven by WebKitWebDriver,
// since the application's users meet WebKitGTK, not Chromium. Build the harness first
// and run under a display:
//   (cd web && npx vite build --config vite.e2e.config.ts)
//   xvfb-run -a node bench/text_editor_webkit_bench.mjs [--runs 9] [--warmups 2] [--only ...]
import { execFileSync } from "node:child_process";

import { serve } from "./chromium_harness.mjs";
import {
  benchDocument,
  benchOptions,
  printFigures,
  withLoad,
} from "./text_editor_bench.mjs";
import { openWebKitHarness } from "./webkit_driver.mjs";

const pdf = benchDocument();
const { server, url } = await serve();
let webkit = null;
try {
  webkit = await openWebKitHarness(url);
  await webkit.load();
  const figures = await withLoad(() =>
    webkit.run(
      "return window.vqHarness.bench.textEditor(arguments[0], arguments[1]);",
      [pdf.toString("base64"), benchOptions()],
    ),
  );
  console.log(
    `WebKitGTK ${execFileSync("pkg-config", ["--modversion", "webkit2gtk-4.1"]).toString().trim()}`,
  );
  printFigures(figures);
} finally {
  await webkit?.close();
  server.close();
}
