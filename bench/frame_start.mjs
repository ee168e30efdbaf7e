// Start-up of the application frame in Chromium: navigation start to the first
// paint of the main view, as a ratio to a bare page of the same build that mounts
// React and Mantine with one button (web/e2e/bare.html). Median of 15 runs each,
// alternating, every run in a fresh browser context. Also reports whether the
// settings, documentation and shortcut-editor chunks are fetched at start (they
// should not be). Build the browser-test bundle first:
//   (cd web && npx vite build --config vite.e2e.config.ts)
//   node bench/frame_start.mjs
// VQ_DIST serves another build (a folder under web/); VQ_FRAME_DIST serves the frame from a
// build of its own, such as the shipped one (dist): the browser-check build's extra pages
// split the frame's code into some sixty chunks where the shipped build has three.
// VQ_LANGUAGE=de-DE starts both pages with that language stored (the frame waits for its file).
// VQ_PROFILE=1 also records the page's script up to the frame's first paint and prints where
// its time went: by source module (self time), by the application's components and hooks (with
// what they call) and by our function nearest each sample; VQ_PROFILE=bare records the bare
// page. The names come from source maps: `npx vite build --sourcemap --outDir dist-prof`, then
// VQ_FRAME_DIST=dist-prof (an unminified build inflates the compile time it measures).
import { readFile, stat } from "node:fs/promises";
import { createRequire } from "node:module";
import { createServer } from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const web = path.join(here, "..", "web");
const root = path.join(web, process.env.VQ_DIST ?? "dist-e2e");
const frameRoot = process.env.VQ_FRAME_DIST
  ? path.join(web, process.env.VQ_FRAME_DIST)
  : root;
const require = createRequire(path.join(web, "package.json"));
const { chromium } = require("playwright-core");
const ts = require("typescript");
const RUNS = Number(process.env.VQ_BENCH_RUNS ?? 15);
const LAZY_CHUNKS = [
  /\/SettingsPage-[^/]*\.js$/,
  /\/DocsPage-[^/]*\.js$/,
  /\/ShortcutsBlock-[^/]*\.js$/,
];
const TYPES = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".css": "text/css",
  ".json": "application/json",
  ".svg": "image/svg+xml",
  ".wasm": "application/wasm",
  ".toml": "application/toml",
};

async function serve(root) {
  const server = createServer(async (request, response) => {
    const pathname = decodeURIComponent(
      new URL(request.url, "http://x").pathname,
    );
    let file = path.normalize(path.join(root, pathname));
    try {
      if (!file.startsWith(root)) throw new Error("outside");
      if (!(await stat(file).catch(() => null))?.isFile())
        file = path.join(root, "index.html");
      // Read before the head is written: a missing build answers 404 instead of ending the run.
      const body = await readFile(file);
      response.writeHead(200, {
        "Content-Type": TYPES[path.extname(file)] ?? "application/octet-stream",
      });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { server, url: `http://127.0.0.1:${server.address().port}` };
}

// The page talks to a stand-in shell whose server never finishes starting, so only the frame's own work counts.
async function fakeBridgeScript() {
  const source = await readFile(
    path.join(web, "src", "testing", "fakeBridge.ts"),
    "utf8",
  );
  const { outputText } = ts.transpileModule(source, {
    compilerOptions: {
      module: ts.ModuleKind.ESNext,
      target: ts.ScriptTarget.ES2022,
    },
  });
  const config = {
    responses: { start_backend: { value: null, delayMs: 600000 } },
  };
  return `(() => {${outputText.replace(/^export /gm, "")}\ninstallFakeBridge(${JSON.stringify(config)});})();`;
}

// Polls once per frame until the selector is there, then waits for the frame that paints it.
const PAINTED = (selector) =>
  new Promise((resolve) => {
    const check = () => {
      if (document.querySelector(selector))
        requestAnimationFrame(() => resolve(performance.now()));
      else requestAnimationFrame(check);
    };
    check();
  });

async function run(browser, url, bridge, address, selector, profiler) {
  const context = await browser.newContext({
    viewport: { width: 1280, height: 800 },
  });
  await context.addInitScript({ content: bridge });
  // VQ_LANGUAGE starts the page in a stored language, whose file the frame then waits for.
  if (process.env.VQ_LANGUAGE)
    await context.addInitScript(
      (code) => window.localStorage.setItem("i18nextLng", code),
      process.env.VQ_LANGUAGE,
    );
  const page = await context.newPage();
  const session = profiler ? await context.newCDPSession(page) : null;
  if (session) {
    await session.send("Profiler.enable");
    await session.send("Profiler.setSamplingInterval", { interval: 200 });
    await session.send("Profiler.start");
  }
  await page.route(
    (target) => !target.href.startsWith(url),
    (route) => route.abort(),
  );
  const fetched = [];
  page.on("request", (request) => fetched.push(request.url()));
  await page.goto(`${url}${address}`);
  const painted = await page.evaluate(PAINTED, selector);
  if (session)
    await profiler.add(
      (await session.send("Profiler.stop")).profile,
      profiler.dir,
    );
  // The scripts fetched before the first paint: their count and size (as served, unpacked).
  const scripts = await page.evaluate(
    (paintedAt) =>
      performance
        .getEntriesByType("resource")
        .filter(
          (entry) =>
            /\.m?js(\?|$)/.test(entry.name) && entry.startTime < paintedAt,
        )
        .map((entry) => entry.decodedBodySize),
    painted,
  );
  const lazy = fetched.filter((address) =>
    LAZY_CHUNKS.some((pattern) => pattern.test(address)),
  );
  await context.close();
  return { painted, lazy, scripts };
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// Sums sampled time by the source each sample's frames come from, through the build's maps.
function createProfiler() {
  const {
    TraceMap,
    originalPositionFor,
  } = require("@jridgewell/trace-mapping");
  const maps = new Map();
  const bySelf = new Map();
  const byComponent = new Map();
  const byCaller = new Map();
  let total = 0;
  let runs = 0;
  const mapOf = async (address, dir) => {
    if (!maps.has(address)) {
      const file = path.join(dir, new URL(address).pathname);
      maps.set(
        address,
        await readFile(`${file}.map`, "utf8")
          .then((text) => new TraceMap(text))
          .catch(() => null),
      );
    }
    return maps.get(address);
  };
  const sourceOf = (name) => {
    const modules = /node_modules\/((?:@[^/]+\/)?[^/]+)\//.exec(name);
    if (modules) return modules[1];
    const own = /\/src\/(.*)$/.exec(name);
    return own ? own[1] : name;
  };
  const add = (table, key, ms) => table.set(key, (table.get(key) ?? 0) + ms);
  return {
    async add(profile, dir) {
      runs += 1;
      const nodes = new Map(profile.nodes.map((node) => [node.id, node]));
      const parents = new Map();
      for (const node of profile.nodes)
        for (const child of node.children ?? []) parents.set(child, node.id);
      const frames = new Map();
      for (const node of profile.nodes) {
        const { url, lineNumber, columnNumber, functionName } = node.callFrame;
        let source = url
          ? url.replace(/^https?:\/\/[^/]+\//, "")
          : `(${functionName || "program"})`;
        let name = functionName;
        const map = url.startsWith("http") ? await mapOf(url, dir) : null;
        if (map && lineNumber >= 0) {
          const original = originalPositionFor(map, {
            line: lineNumber + 1,
            column: columnNumber,
          });
          if (original.source) source = sourceOf(original.source);
          name = original.name ?? functionName;
        }
        frames.set(node.id, { source, name });
      }
      profile.samples.forEach((id, index) => {
        const ms = (profile.timeDeltas[index + 1] ?? 0) / 1000;
        const leaf = frames.get(id);
        if (["((idle))", "((program))"].includes(leaf.source)) return;
        total += ms;
        add(bySelf, leaf.source, ms);
        const seen = new Set();
        let caller = null;
        for (let node = id; node != null; node = parents.get(node)) {
          const frame = frames.get(node);
          if (caller === null && /\.tsx?$/.test(frame.source))
            caller = `${frame.name} (${frame.source})`;
          const key = `${frame.name} (${frame.source})`;
          // The application's components and hooks, each once per sample (recursion counts once).
          if (
            /^[A-Z]|^use[A-Z]/.test(frame.name ?? "") &&
            /\.tsx?$/.test(frame.source) &&
            !seen.has(key)
          ) {
            seen.add(key);
            add(byComponent, key, ms);
          }
        }
        add(byCaller, caller ?? leaf.source, ms);
      });
    },
    print(top = 40) {
      const list = (table) =>
        [...table.entries()]
          .sort((a, b) => b[1] - a[1])
          .slice(0, top)
          .map(
            ([key, ms]) => `  ${(ms / runs).toFixed(1).padStart(7)} ms  ${key}`,
          )
          .join("\n");
      console.log(
        `script up to the first paint: ${(total / runs).toFixed(0)} ms a run (${runs} runs)`,
      );
      console.log(`by source module (self time, a run):\n${list(bySelf)}`);
      console.log(
        `by component or hook (with what they call, a run):\n${list(byComponent)}`,
      );
      console.log(
        `by the application's nearest function (a run):\n${list(byCaller)}`,
      );
    },
  };
}

const { server, url } = await serve(root);
const frameServer =
  frameRoot === root ? { server, url } : await serve(frameRoot);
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
  const bridge = await fakeBridgeScript();
  const frame = [];
  const bare = [];
  const lazyFetched = new Set();
  let firstScripts = null;
  // VQ_PROFILE=bare records the bare page instead, for comparison.
  const profilesBare = process.env.VQ_PROFILE === "bare";
  const profiler = process.env.VQ_PROFILE
    ? { ...createProfiler(), dir: profilesBare ? root : frameRoot }
    : null;
  for (let index = 0; index < RUNS; index += 1) {
    const main = await run(
      browser,
      frameServer.url,
      bridge,
      "/",
      ".vq-frame .vq-workbench",
      profilesBare ? null : profiler,
    );
    frame.push(main.painted);
    firstScripts ??= main.scripts;
    main.lazy.forEach((address) => lazyFetched.add(address));
    bare.push(
      (
        await run(
          browser,
          url,
          bridge,
          "/e2e/bare.html",
          "[data-bare-ready]",
          profilesBare ? profiler : null,
        )
      ).painted,
    );
  }
  profiler?.print();
  const frameMs = median(frame);
  const bareMs = median(bare);
  const spread = (values) =>
    `${Math.min(...values).toFixed(0)} / ${median(values).toFixed(0)} / ${Math.max(...values).toFixed(0)}`;
  console.log(
    `frame first paint: ${frameMs.toFixed(1)} ms, bare page: ${bareMs.toFixed(1)} ms, ` +
      `ratio ${(frameMs / bareMs).toFixed(2)}x (goal ≤ 1.5x; median of ${RUNS})`,
  );
  console.log(
    `min / median / max: frame ${spread(frame)} ms, bare ${spread(bare)} ms; ` +
      `load ${(await readFile("/proc/loadavg", "utf8")).split(" ").slice(0, 3).join(" ")}`,
  );
  const scriptBytes = firstScripts.reduce((sum, size) => sum + size, 0);
  console.log(
    `before the first paint: ${firstScripts.length} script files, ` +
      `${(scriptBytes / 1024).toFixed(0)} KiB of script`,
  );
  console.log(
    lazyFetched.size === 0
      ? "settings, documentation and shortcut-editor chunks: not fetched at start"
      : `fetched at start, should be lazy: ${[...lazyFetched].join(", ")}`,
  );
  if (lazyFetched.size > 0) process.exitCode = 1;
} finally {
  await browser.close();
  server.close();
  if (frameServer.server !== server) frameServer.server.close();
}
