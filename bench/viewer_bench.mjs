// The viewer against PDF.js's own PDFViewer in Chromium, interleaved, median of 5: bytes
// in memory to page 1 drawn, and one viewport per step to the last page, each step
// waiting until the pages in view are drawn. Both at the same scale (our fit-width at
// 1280×800), on a PDF made in the run (text, vector art and one shared image per page).
// Build the harness first:
//   (cd web && npx vite build --config vite.e2e.config.ts)
//   node bench/viewer_bench.mjs [pages]
import { readFile, stat } from "node:fs/promises";
import { createRequire } from "node:module";
import { createServer } from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.join(here, "..", "web", "dist-e2e");
const requireWeb = createRequire(path.join(here, "..", "web", "package.json"));
const { chromium } = requireWeb("playwright-core");
const { PDFDocument, StandardFonts, rgb } = requireWeb("pdf-lib");
const TYPES = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".mjs": "text/javascript",
  ".css": "text/css",
  ".wasm": "application/wasm",
};
const PAGES = Number(process.argv[2] ?? 500);
const RUNS = 5;

async function makePdf(pages) {
  const document = await PDFDocument.create();
  const font = await document.embedFont(StandardFonts.Helvetica);
  // A small shared image: one 8×8 PNG drawn on every page.
  const png = Buffer.from(
    "iVBORw0KGgoAAAANSUhEUgAAAAgAAAAICAIAAABLbSncAAAAGUlEQVR4nGNgGAWjYBSMglEwCkbBKBgFowAAjBAAAdkRo5IAAAAASUVORK5CYII=",
    "base64",
  );
  const image = await document.embedPng(png);
  for (let index = 0; index < pages; index++) {
    const page = document.addPage([612, 792]);
    for (let line = 0; line < 30; line++)
      page.drawText(
        `Page ${index + 1}, line ${line + 1}: the quick brown fox jumps over the lazy dog.`,
        { x: 50, y: 740 - line * 20, size: 11, font },
      );
    page.drawRectangle({
      x: 60,
      y: 60,
      width: 200,
      height: 80,
      borderColor: rgb(0.2, 0.3, 0.8),
      borderWidth: 2,
      color: rgb(0.9, 0.9, 1),
    });
    page.drawCircle({ x: 400, y: 100, size: 40, color: rgb(0.8, 0.3, 0.2) });
    page.drawImage(image, { x: 450, y: 620, width: 100, height: 100 });
  }
  return document.save();
}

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

const median = (values) =>
  [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const bytes = Array.from(await makePdf(PAGES));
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
  const ours = [];
  const theirs = [];
  for (let run = 0; run < RUNS; run++) {
    for (const which of ["ours", "pdfjs"]) {
      const page = await browser.newPage({
        viewport: { width: 1280, height: 800 },
      });
      await page.route(
        (target) => !target.href.startsWith(url),
        (route) => route.abort(),
      );
      await page.goto(`${url}/e2e/harness.html`);
      await page.waitForFunction(() => Boolean(window.vqHarness));
      const scale = ours[0]?.scale;
      const result = await page.evaluate(
        ([data, which, scale]) => {
          const array = Uint8Array.from(data);
          return which === "ours"
            ? window.vqHarness.bench.ourViewer(array)
            : window.vqHarness.bench.pdfjsViewer(array, scale);
        },
        [bytes, which, scale ?? 1],
      );
      (which === "ours" ? ours : theirs).push(result);
      await page.close();
    }
  }
  const figure = (key) => {
    const [a, b] = [
      median(ours.map((r) => r[key])),
      median(theirs.map((r) => r[key])),
    ];
    return `${a.toFixed(0)} ms vs ${b.toFixed(0)} ms, ${(a / b).toFixed(2)}x`;
  };
  console.log(
    `${PAGES} pages at scale ${ours[0].scale.toFixed(3)}, median of ${RUNS} (goal ≤ 1.5x each):`,
  );
  console.log(`  bytes to page 1 drawn: ${figure("firstPageMs")}`);
  console.log(
    `  one viewport per step to the end (${ours[0].steps} vs ${theirs[0].steps} steps): ${figure("scrollMs")}`,
  );
  console.log(`  p95 per step: ${figure("stepP95Ms")}`);
} finally {
  await browser.close();
  server.close();
}
