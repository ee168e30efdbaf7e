// The file model and its browser store against bare IndexedDB in the same run
// (see web/e2e/filesStoreBench.ts): storing a 100 MiB file and reading it back
// whole, against a bare add and get of the same Blob; adding 50 PDFs until their
// stubs are in the workbench, against a bare loop that reads each into memory and
// adds it as a Blob; restoring 20 stored files into a fresh workbench from the
// tab's open-file record, against bare reads of the 20 records. Build the
// harness first, then run in Chromium, or with --webkit in a plain WebKitGTK view
// (the shell's engine; needs a display and the vq_webkit_page bench binary):
//   (cd web && npx vite build --config vite.e2e.config.ts)
//   node bench/files_store_bench.mjs
//   xvfb-run -a node bench/files_store_bench.mjs --webkit [path of vq_webkit_page]
// --only=<name>[,<name>] runs only those figures (largeStore, addFiles, restore).
import { execFile } from "node:child_process";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { openHarness, serve } from "./chromium_harness.mjs";

const only = process.argv
  .find((arg) => arg.startsWith("--only="))
  ?.slice("--only=".length)
  .split(",");
const FIGURES = [
  ["largeStore", "store and read back 100 MiB (goal ≤ 1.25x)"],
  ["addFiles", "add 50 PDFs (goal ≤ 1.5x)"],
  ["restore", "restore 20 files (goal ≤ 1.5x)"],
].filter(([name]) => !only || only.includes(name));

async function inChromium() {
  const harness = await openHarness();
  try {
    for (const [name, label] of FIGURES) {
      const figure = await harness.page.evaluate(
        (bench) => window.vqHarness.bench[bench](),
        name,
      );
      console.log(`${label}: ${JSON.stringify(figure)}`);
    }
  } finally {
    await harness.close();
  }
}

async function inWebKit(binary) {
  const { server, url } = await serve();
  try {
    const scripts = FIGURES.map(
      ([name]) => `return await window.vqHarness.bench.${name}();`,
    );
    const output = await new Promise((resolve, reject) =>
      execFile(
        binary,
        [`${url}/e2e/harness.html`, ...scripts],
        { maxBuffer: 1 << 20 },
        (error, stdout, stderr) =>
          error
            ? reject(new Error(`${error.message}\n${stderr}`))
            : resolve(stdout),
      ),
    );
    output
      .trim()
      .split("\n")
      .forEach((line, index) => console.log(`${FIGURES[index][1]}: ${line}`));
  } finally {
    server.close();
  }
}

const webkit = process.argv.indexOf("--webkit");
if (webkit < 0) {
  await inChromium();
} else {
  const here = path.dirname(fileURLToPath(import.meta.url));
  await inWebKit(
    process.argv[webkit + 1]?.startsWith("--") === false
      ? process.argv[webkit + 1]
      : path.join(here, "..", "build", "ci", "bench", "vq_webkit_page"),
  );
}
