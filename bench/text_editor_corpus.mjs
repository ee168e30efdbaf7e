// The PDF text editor on real documents no one here made: PDFs from Debian
// documentation packages (fetched with apt-get download at run time into a scratch
// folder, never committed), each opened in the editor's model in Node with the real
// engine, one word of page 1 replaced by a word of the same length, saved, and the save
// read back by qpdf, poppler, the engine and the compare tool's text diff
// (bench/textEditorCorpusCheck.ts). Prints the rates; see bench/README.md.
//   node bench/text_editor_corpus.mjs [--limit 400] [--jobs 3] [--timeout 180]
//        [--dir /tmp/vq-text-editor-corpus] [--packages a,b] [--json out.json]
//        [--files a.pdf,b.pdf] (these files of the scratch folder's tree only, after a run found them)
import { execFileSync, spawn } from "node:child_process";
import {
  appendFileSync,
  existsSync,
  mkdirSync,
  readdirSync,
  readFileSync,
  statSync,
  writeFileSync,
} from "node:fs";
import { join, relative } from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";

const HERE = fileURLToPath(new URL(".", import.meta.url));
const WEB = join(HERE, "..", "web");

const PACKAGES = [
  "texlive-latex-recommended-doc",
  "texlive-humanities-doc",
  "texlive-metapost-doc",
  "texlive-science-doc",
  "texlive-pictures-doc",
];

const { values: options } = parseArgs({
  options: {
    worker: { type: "boolean", default: false },
    limit: { type: "string", default: "400" },
    jobs: { type: "string", default: "3" },
    timeout: { type: "string", default: "180" },
    dir: { type: "string", default: "/tmp/vq-text-editor-corpus" },
    packages: { type: "string", default: PACKAGES.join(",") },
    "max-size": { type: "string", default: "12" },
    "max-pages": { type: "string", default: "40" },
    json: { type: "string" },
    report: { type: "string" },
    files: { type: "string" },
  },
});

async function worker() {
  const { createServer } = await import(
    join(WEB, "node_modules/vite/dist/node/index.js")
  );
  const server = await createServer({
    root: WEB,
    configFile: false,
    logLevel: "error",
    appType: "custom",
    server: { middlewareMode: true, hmr: false, ws: false },
    optimizeDeps: { noDiscovery: true, include: [] },
  });
  const { checkFile, slowestPageText } = await server.ssrLoadModule(
    join(HERE, "textEditorCorpusCheck.ts"),
  );
  const { nodeEngine } = await server.ssrLoadModule(
    "/src/viewer/engine/testing/nodeEngine.ts",
  );
  const viewerEngine = await nodeEngine();
  const { loadTestEngine } = await server.ssrLoadModule(
    "/src/textEditor/engine/testEngine.ts",
  );
  const engine = await loadTestEngine();
  const pdfjs = await import(
    join(WEB, "node_modules/pdfjs-dist/legacy/build/pdf.mjs")
  );
  const maxPages = Number(options["max-pages"]);
  process.stdout.write("ready\n");
  for await (const line of createInterface({ input: process.stdin })) {
    let result;
    const bytes = new Uint8Array(readFileSync(line));
    try {
      result = await checkFile(engine, pdfjs, bytes, {
        maxPages,
        scale: 0.5,
      });
    } catch (error) {
      result = { skipped: `check failed: ${String(error)}` };
    }
    try {
      result.pageText = await slowestPageText(viewerEngine, bytes, maxPages);
    } catch (error) {
      result.pageTextError = String(error);
    }
    process.stdout.write(`${JSON.stringify({ file: line, ...result })}\n`);
  }
  await server.close();
}

/** The packages' PDFs, fetched and unpacked once into the scratch folder. */
function corpus() {
  const debs = join(options.dir, "debs");
  const tree = join(options.dir, "files");
  mkdirSync(debs, { recursive: true });
  const wanted = options.packages.split(",").filter(Boolean);
  const have = readdirSync(debs);
  const missing = wanted.filter(
    (name) => !have.some((file) => file.startsWith(`${name}_`)),
  );
  if (missing.length > 0)
    execFileSync("apt-get", ["download", ...missing], {
      cwd: debs,
      stdio: "inherit",
    });
  for (const file of readdirSync(debs).filter((name) =>
    name.endsWith(".deb"),
  )) {
    const stamp = join(tree, `.${file}`);
    if (existsSync(stamp)) continue;
    execFileSync("dpkg", ["-x", join(debs, file), tree]);
    writeFileSync(stamp, "");
  }
  const found = [];
  const walk = (dir) => {
    for (const entry of readdirSync(dir, { withFileTypes: true })) {
      const path = join(dir, entry.name);
      if (entry.isDirectory()) walk(path);
      else if (entry.isFile() && entry.name.toLowerCase().endsWith(".pdf"))
        found.push(path);
    }
  };
  walk(tree);
  if (options.files) {
    const names = new Set(options.files.split(","));
    return found.filter((path) => names.has(path.split("/").pop()));
  }
  const maxBytes = Number(options["max-size"]) * 1024 * 1024;
  const files = found.filter((path) => statSync(path).size <= maxBytes).sort();
  const limit = Math.min(Number(options.limit), files.length);
  // An even spread over the sorted list: every package, not the first one's files only.
  return Array.from(
    { length: limit },
    (_, i) => files[Math.floor((i * files.length) / limit)],
  );
}

/** One worker process taking one file at a time; a file over its time is noted and the worker replaced. */
function startWorker(onResult) {
  const child = spawn(
    process.execPath,
    [fileURLToPath(import.meta.url), "--worker", ...workerArgs()],
    {
      stdio: ["pipe", "pipe", "inherit"],
    },
  );
  const state = { child, ready: null, current: null, timer: null };
  state.ready = new Promise((resolve) => {
    createInterface({ input: child.stdout }).on("line", (line) => {
      if (line === "ready") return resolve();
      if (!line.startsWith("{")) return;
      clearTimeout(state.timer);
      const done = state.current;
      state.current = null;
      onResult(JSON.parse(line), done);
    });
  });
  return state;
}

function workerArgs() {
  return ["--max-pages", options["max-pages"]];
}

async function main() {
  const files = corpus();
  const jobs = Math.max(1, Number(options.jobs));
  const timeoutMs = Number(options.timeout) * 1000;
  console.log(
    `${files.length} files, ${jobs} workers, ${options.timeout} s each at most`,
  );
  const results = [];
  const queue = [...files];
  const started = Date.now();
  await new Promise((finish) => {
    let running = 0;
    const next = (state) => {
      const file = queue.shift();
      if (!file) {
        state.child.stdin.end();
        running -= 1;
        if (running === 0) finish();
        return;
      }
      state.current = { file, resolve: null };
      state.timer = setTimeout(() => {
        results.push({ file, skipped: "timeout" });
        if (results.length === files.length) finish();
        state.current = null;
        state.child.kill("SIGKILL");
        launch();
      }, timeoutMs);
      state.child.stdin.write(`${file}\n`);
    };
    const launch = () => {
      const state = startWorker((result) => {
        results.push(result);
        if (options.json)
          appendFileSync(`${options.json}l`, `${JSON.stringify(result)}\n`);
        const count = results.length;
        if (count === files.length) finish();
        if (count % 25 === 0)
          console.log(
            `${count} / ${files.length} (${Math.round((Date.now() - started) / 1000)} s)`,
          );
        next(state);
      });
      state.ready.then(() => next(state));
      return state;
    };
    for (let i = 0; i < jobs; i += 1) {
      running += 1;
      launch();
    }
  });
  report(results);
  process.exit(0);
}

const percent = (part, whole) =>
  whole === 0 ? "-" : `${((100 * part) / whole).toFixed(1)} %`;

/** qpdf's own closing words, which follow its report whether or not it found anything. */
const qpdfComplaints = (r) =>
  r.qpdfNew.filter((line) => !/^errors that qpdf cannot detect/.test(line));

function report(results) {
  const edited = results.filter((r) => r.word && !r.saveError);
  const damaged = edited.filter(
    (r) =>
      r.drawnDifferently.length > 0 ||
      r.textDiffers.length > 0 ||
      qpdfComplaints(r).length > 0 ||
      r.popplerNew.length > 0,
  );
  const rows = [
    ["files tried", results.length],
    [
      "skipped (no word on page 1, cannot open, timeout)",
      results.filter((r) => r.skipped).length,
    ],
    ["save refused", results.filter((r) => r.saveError).length],
    ["edited and saved", edited.length],
    [
      "damage outside the edited words",
      `${damaged.length} (${percent(damaged.length, edited.length)})`,
    ],
    [
      "  other pages drawn differently",
      edited.filter((r) => r.drawnDifferently.length > 0).length,
    ],
    [
      "  other pages' text changed",
      edited.filter((r) => r.textDiffers.length > 0).length,
    ],
    [
      "  new qpdf complaints",
      edited.filter((r) => qpdfComplaints(r).length > 0).length,
    ],
    [
      "  new poppler complaints",
      edited.filter((r) => r.popplerNew.length > 0).length,
    ],
    ["xref rejected by poppler", edited.filter((r) => r.xrefRejected).length],
    [
      "edited page's text beyond the word",
      edited.filter((r) => r.editedPageBeyondWord).length,
    ],
    [
      "compare shows exactly one change",
      `${edited.filter((r) => r.compareChanges === 1).length} (${percent(edited.filter((r) => r.compareChanges === 1).length, edited.length)})`,
    ],
  ];
  const timed = results.filter((r) => r.pageText);
  const slowest = timed.reduce(
    (worst, r) => (worst && worst.pageText.ms >= r.pageText.ms ? worst : r),
    null,
  );
  rows.push(
    [
      "viewer page text, slowest page",
      slowest
        ? `${slowest.pageText.ms} ms (${relative(options.dir, slowest.file)}, page ${slowest.pageText.page})`
        : "-",
    ],
    [
      "  files with a page over 2 s",
      `${timed.filter((r) => r.pageText.ms > 2000).length} of ${timed.length}`,
    ],
  );
  for (const [label, value] of rows)
    console.log(`${label.padEnd(52)} ${value}`);
  for (const r of damaged.slice(0, 40))
    console.log(
      `  ${relative(options.dir, r.file)}: drawn ${r.drawnDifferently.join(",")} text ${r.textDiffers.join(",")} ${[...qpdfComplaints(r), ...r.popplerNew].slice(0, 3).join(" | ")}`,
    );
  if (options.json)
    writeFileSync(options.json, JSON.stringify(results, null, 1));
}

if (options.worker) await worker();
else if (options.report)
  report(
    readFileSync(options.report, "utf8")
      .split("\n")
      .filter(Boolean)
      .map((line) => JSON.parse(line)),
  );
else await main();
