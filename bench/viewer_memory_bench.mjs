// Memory per document in the viewer, in the real application (WebKitGTK, started by
// WebKitWebDriver in a private sandbox as the journeys start it): the application is
// started with no document and left to settle, then a file is handed over and shown in
// the viewer until page 1 is drawn and the viewer has settled (its thumbnails and
// background reads done). The figure is how much the shell and its web process grew:
// proportional set size (a page shared between the two counted once), settled, the
// peak resident growth meanwhile, and the growth settled again after 20 s more on page 1
// (what stays while the reader reads: memory let go when idle has gone). Two files made in the run: 500 pages of text (3.3 MB)
// and 500 pages each with its own 256×256 picture (100 MB). Each run is a fresh
// application; the files alternate. Goal: the 3.3 MB file adds at most 150 MiB.
// VQ_E2E_APP may name a copy of the binary elsewhere with its web-extensions folder beside it.
// Build the application first, then:
//   (cd testing/e2e && npm ci)
//   VQ_E2E_APP=$PWD/build/ci/shell/app/vasten-quire VQ_E2E_STANDIN=$PWD/build/ci/testing/standin-server/vq_standin_server \
//     xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- ./testing/session/with-keyring.sh \
//     node bench/viewer_memory_bench.mjs [--runs 3] [--only text|pictures] [--scroll] [--thumbnails] [--env NAME=VALUE]... [--pages N] [--map]
// --scroll also walks the view to the last page before measuring (the bounds of the
// page pictures, tiles and texts kept). --thumbnails opens the thumbnails pane and walks
// it to its end, each step waiting for the pictures in its view, and reports how long
// that took. --env starts the application with a variable of
// its environment set (the C library's allocator settings, say), once per variable.
// --pages N makes the files N pages long instead of 500 (one page: the fixed cost of a
// document shown). --map prints, per run, where the web process grew: its mappings by kind before the file
// and once settled, its threads by name, and the page's canvases and pictures.
import { randomBytes } from "node:crypto";
import { readFileSync, readdirSync, writeFileSync } from "node:fs";
import { loadavg } from "node:os";
import path from "node:path";

import { App, runDirectly } from "../testing/e2e/lib/app.js";
import { descendantsRunning } from "../testing/e2e/lib/processes.js";
import { Sandbox } from "../testing/e2e/lib/sandbox.js";
import { sleep, waitFor } from "../testing/e2e/lib/wait.js";
import { bookPdf, PICTURE_SIDE } from "./bookPdf.mjs";

const argument = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] : fallback;
};
const RUNS = Number(argument("--runs", 3));
const ONLY = argument("--only", null);
const SCROLL = process.argv.includes("--scroll");
const THUMBNAILS = process.argv.includes("--thumbnails");
const MAP = process.argv.includes("--map");
const ENV = Object.fromEntries(
  process.argv
    .flatMap((name, at) => (name === "--env" ? [process.argv[at + 1] ?? ""] : []))
    .map((pair) => {
      const equals = pair.indexOf("=");
      if (equals <= 0) throw new Error(`--env takes NAME=VALUE, not "${pair}"`);
      return [pair.slice(0, equals), pair.slice(equals + 1)];
    }),
);
const PAGES = Number(argument("--pages", 500));
const MIB = 1024 * 1024;
/** Settled: two readings this far apart that differ by less than SETTLED_MIB. */
const SETTLE_STEP_MS = 1500;
const SETTLED_MIB = 2;
const SETTLE_LIMIT_MS = 60_000;
/**
 * The second figure: after this long on page 1, settled again (what the reader keeps
 * while reading; memory of work done once, such as the page's own engine, has gone).
 */
const READING_MS = 20_000;

const FILES = [
  { name: "text", make: () => bookPdf(PAGES, 47) },
  {
    name: "pictures",
    make: () => bookPdf(PAGES, 47, () => randomBytes(PICTURE_SIDE * PICTURE_SIDE * 3)),
  },
].filter((file) => !ONLY || file.name === ONLY);

function pss(pid) {
  try {
    const match = /^Pss:\s+(\d+) kB/m.exec(
      readFileSync(`/proc/${pid}/smaps_rollup`, "utf8"),
    );
    return match ? Number(match[1]) * 1024 : 0;
  } catch {
    return 0;
  }
}
function status(pid, field) {
  try {
    const match = new RegExp(`^${field}:\\s+(\\d+) kB`, "m").exec(
      readFileSync(`/proc/${pid}/status`, "utf8"),
    );
    return match ? Number(match[1]) * 1024 : 0;
  } catch {
    return 0;
  }
}

/** The shell and its web processes (a crashed page's replacement too). */
const processesOf = (app) => [
  app.pid,
  ...descendantsRunning(app.pid, "WebKitWebProcess"),
];
const totalPss = (app) =>
  processesOf(app).reduce((sum, pid) => sum + pss(pid), 0);
function resetPeaks(app) {
  for (const pid of processesOf(app))
    writeFileSync(`/proc/${pid}/clear_refs`, "5");
}
const rssNow = (app) =>
  processesOf(app).reduce((sum, pid) => sum + status(pid, "VmRSS"), 0);
const rssPeak = (app) =>
  processesOf(app).reduce((sum, pid) => sum + status(pid, "VmHWM"), 0);

/** The process's mappings: start address → { kind, size, rss, pss } in bytes. */
function mappings(pid) {
  const found = new Map();
  let text = "";
  try {
    text = readFileSync(`/proc/${pid}/smaps`, "utf8");
  } catch {
    return found;
  }
  let current = null;
  for (const line of text.split("\n")) {
    const head = /^([0-9a-f]+)-([0-9a-f]+) (\S+) \S+ \S+ \d+\s*(.*)$/.exec(line);
    if (head) {
      const start = BigInt(`0x${head[1]}`);
      const size = Number(BigInt(`0x${head[2]}`) - start);
      const name = head[4];
      let kind;
      if (name.startsWith("/memfd:") || name.startsWith("/dev/shm")) kind = "shared memory";
      else if (name.startsWith("/")) kind = `file ${path.basename(name)}`;
      else if (name) kind = name;
      // JavaScriptCore reserves large spans (its gigacage, a WebAssembly memory's guard).
      else if (size >= 1024 * MIB) kind = "anonymous, reservation of 1 GiB or more";
      // glibc's arenas of other threads sit at 64 MiB boundaries.
      else if (start % BigInt(64 * MIB) === 0n && size <= 64 * MIB) kind = "anonymous, at 64 MiB boundary (malloc arena)";
      else kind = "anonymous";
      current = { kind, size, rss: 0, pss: 0, perms: head[3] };
      found.set(head[1], current);
      continue;
    }
    const field = /^(Rss|Pss):\s+(\d+) kB/.exec(line);
    if (field && current) current[field[1].toLowerCase()] = Number(field[2]) * 1024;
  }
  return found;
}

const webProcess = (app) => descendantsRunning(app.pid, "WebKitWebProcess")[0];

function threads(pid) {
  const names = new Map();
  try {
    for (const task of readdirSync(`/proc/${pid}/task`)) {
      const name = readFileSync(`/proc/${pid}/task/${task}/comm`, "utf8").trim().replace(/\d+$/, "#");
      names.set(name, (names.get(name) ?? 0) + 1);
    }
  } catch {
    // gone
  }
  return names;
}

const PAGE_PICTURES = `
  const canvases = [...document.querySelectorAll('canvas')].map((c) => c.width * c.height * 4);
  const images = [...document.querySelectorAll('img')].filter((i) => i.complete && i.naturalWidth)
    .map((i) => i.naturalWidth * i.naturalHeight * 4);
  const sum = (list) => list.reduce((a, b) => a + b, 0);
  return { canvases: canvases.length, canvasBytes: sum(canvases), images: images.length, imageBytes: sum(images),
    pages: document.querySelectorAll('.vq-page').length,
    drawn: document.querySelectorAll('.vq-page [data-rendered]').length };`;

/** Where the web process grew between two readings of its mappings, printed. */
function printGrowth(before, after, threadsBefore, threadsAfter, picture) {
  const mib = (bytes) => (bytes / MIB).toFixed(1);
  const kinds = new Map();
  const add = (kind, field, value) => {
    const entry = kinds.get(kind) ?? { pssBefore: 0, pssAfter: 0, rssAfter: 0, count: 0, newCount: 0 };
    entry[field] += value;
    kinds.set(kind, entry);
  };
  for (const m of before.values()) add(m.kind, "pssBefore", m.pss);
  for (const [start, m] of after) {
    add(m.kind, "pssAfter", m.pss);
    add(m.kind, "rssAfter", m.rss);
    add(m.kind, "count", 1);
    if (!before.has(start)) add(m.kind, "newCount", 1);
  }
  const rows = [...kinds].map(([kind, e]) => ({ kind, ...e, grown: e.pssAfter - e.pssBefore }))
    .filter((row) => Math.abs(row.grown) >= 0.5 * MIB)
    .sort((a, b) => b.grown - a.grown);
  console.log("  web process, Pss growth by kind of mapping (MiB): grown, after, mappings (new)");
  for (const row of rows)
    console.log(`    ${mib(row.grown).padStart(7)} ${mib(row.pssAfter).padStart(7)}  ${String(row.count).padStart(4)} (${row.newCount})  ${row.kind}`);
  const grownMappings = [...after]
    .map(([start, m]) => ({ start, ...m, grown: m.pss - (before.get(start)?.pss ?? 0), fresh: !before.has(start) }))
    .filter((m) => m.grown >= 2 * MIB && !m.kind.startsWith("file"))
    .sort((a, b) => b.grown - a.grown);
  console.log("  anonymous mappings grown by 2 MiB or more: grown Pss, size, kind");
  for (const m of grownMappings)
    console.log(`    ${mib(m.grown).padStart(7)} ${mib(m.size).padStart(9)} ${m.perms} ${m.fresh ? "new" : "   "} ${m.start} ${m.kind}`);
  // Many small new mappings: their sizes tell the allocator (a malloc block mapped apart,
  // a painting tile, JavaScriptCore's pages).
  const bySize = new Map();
  for (const [start, m] of after) {
    if (before.has(start) || m.kind !== "anonymous") continue;
    const bucket = `${m.perms} ${m.size < 256 * 1024 ? "<256K" : m.size < MIB ? "256K-1M" : m.size < 4 * MIB ? "1-4M" : ">=4M"} ${m.size === 16 * 1024 || m.size % (4 * MIB) === 0 ? m.size : ""}`;
    const entry = bySize.get(bucket) ?? { count: 0, pss: 0 };
    entry.count += 1;
    entry.pss += m.pss;
    bySize.set(bucket, entry);
  }
  console.log("  new anonymous mappings by permissions and size: count, Pss MiB");
  for (const [bucket, e] of [...bySize].sort((a, b) => b[1].pss - a[1].pss))
    console.log(`    ${String(e.count).padStart(5)} ${mib(e.pss).padStart(7)}  ${bucket}`);
  const sizes = new Map();
  for (const [start, m] of after) {
    if (before.has(start) || m.kind !== "anonymous") continue;
    sizes.set(m.size, (sizes.get(m.size) ?? 0) + m.pss);
  }
  console.log(`  commonest new sizes (KiB: Pss MiB): ${[...sizes].sort((a, b) => b[1] - a[1]).slice(0, 12).map(([size, p]) => `${size / 1024}: ${mib(p)}`).join(", ")}`);
  const names = new Set([...threadsBefore.keys(), ...threadsAfter.keys()]);
  const changed = [...names].filter((name) => threadsBefore.get(name) !== threadsAfter.get(name))
    .map((name) => `${name} ${threadsBefore.get(name) ?? 0}→${threadsAfter.get(name) ?? 0}`);
  console.log(`  threads: ${[...threadsAfter.values()].reduce((a, b) => a + b, 0)}; changed: ${changed.join(", ")}`);
  console.log(`  page: ${JSON.stringify(picture)}`);
}

/** The total once it stops moving (the collector and the viewer's background reads done). */
async function settled(app) {
  const deadline = Date.now() + SETTLE_LIMIT_MS;
  let last = totalPss(app);
  for (;;) {
    await sleep(SETTLE_STEP_MS);
    const now = totalPss(app);
    if (Math.abs(now - last) < SETTLED_MIB * MIB || Date.now() > deadline)
      return now;
    last = now;
  }
}

const DRAWN = `.vq-page[data-page-index="0"] .vq-page-canvas-host[data-rendered]`;

// Walks the view a viewport at a time to the last page, each step waiting for the pages in view.
const WALK = `
  const scroller = document.querySelector('[data-testid="viewer-scroller"]');
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
  for (let guard = 0; guard < 2000; guard += 1) {
    const before = scroller.scrollTop;
    scroller.scrollTop = before + scroller.clientHeight;
    await frame();
    const box = scroller.getBoundingClientRect();
    const deadline = performance.now() + 30000;
    for (;;) {
      const waiting = [...document.querySelectorAll('.vq-page')].filter((page) => {
        const at = page.getBoundingClientRect();
        return at.bottom > box.top && at.top < box.bottom && !page.querySelector('[data-rendered]');
      });
      if (waiting.length === 0 || performance.now() > deadline) break;
      await frame();
    }
    if (scroller.scrollTop === before) return guard;
  }
  return -1;`;

// Opens the thumbnails pane and walks it a view at a time to its end, each step waiting
// until the pictures in the pane's view are drawn; answers the walk's milliseconds.
const THUMBNAIL_WALK = `
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
  const started = performance.now();
  let toggle = null;
  while (!(toggle = document.querySelector('button[aria-label="Page thumbnails"]'))) await frame();
  toggle.click();
  let viewport = null;
  while (!(viewport = document.querySelector('.vq-viewer-sidebar .mantine-ScrollArea-viewport'))) await frame();
  for (let guard = 0; guard < 5000; guard += 1) {
    const box = viewport.getBoundingClientRect();
    const deadline = performance.now() + 30000;
    for (;;) {
      const waiting = [...viewport.querySelectorAll('.vq-thumbnail-frame')].filter((place) => {
        const at = place.getBoundingClientRect();
        return at.bottom > box.top && at.top < box.bottom && !place.querySelector('img, canvas[data-drawn]');
      });
      if (waiting.length === 0 || performance.now() > deadline) break;
      await frame();
    }
    if (viewport.scrollTop + viewport.clientHeight >= viewport.scrollHeight - 1) break;
    viewport.scrollTop += viewport.clientHeight;
    await frame();
  }
  return performance.now() - started;`;

async function run(file, bytes) {
  const sandbox = new Sandbox();
  try {
    const handed = path.join(sandbox.root, `${file.name}.pdf`);
    writeFileSync(handed, bytes);
    const app = await App.launch(sandbox, { env: ENV });
    await app.driver.manage().setTimeouts({ script: 600_000 });
    const before = await settled(app);
    const shellBefore = pss(app.pid);
    resetPeaks(app);
    const residentBefore = rssNow(app);
    const mapBefore = MAP ? mappings(webProcess(app)) : null;
    const threadsBefore = MAP ? threads(webProcess(app)) : null;
    const second = await runDirectly(sandbox, [handed], {
      cwd: sandbox.workDir,
      env: ENV,
    });
    if (second.code !== 0)
      throw new Error(`hand-over failed: ${second.output}`);
    await waitFor(
      "page 1 drawn",
      () => app.inPage(`return Boolean(document.querySelector('${DRAWN}'));`),
      {
        timeoutMs: 300_000,
      },
    );
    if (SCROLL) await app.inPage(WALK);
    const thumbnailWalk = THUMBNAILS ? await app.inPage(THUMBNAIL_WALK) : null;
    const after = await settled(app);
    const shell = pss(app.pid) - shellBefore;
    if (MAP)
      printGrowth(mapBefore, mappings(webProcess(app)), threadsBefore, threads(webProcess(app)),
        await app.inPage(PAGE_PICTURES));
    await sleep(READING_MS);
    const reading = await settled(app);
    const shellReading = pss(app.pid) - shellBefore;
    if (MAP) {
      console.log("  20 s later:");
      printGrowth(mapBefore, mappings(webProcess(app)), threadsBefore, threads(webProcess(app)),
        await app.inPage(PAGE_PICTURES));
    }
    return {
      grown: after - before,
      shell,
      web: after - before - shell,
      peak: rssPeak(app) - residentBefore,
      reading: reading - before,
      shellReading,
      thumbnailWalk,
    };
  } finally {
    await sandbox.close();
  }
}

const spread = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return [sorted[0], sorted[Math.floor(sorted.length / 2)], sorted.at(-1)]
    .map((value) => (value / MIB).toFixed(0))
    .join(" / ");
};

const made = FILES.map((file) => ({ file, bytes: file.make() }));
const results = new Map(made.map(({ file }) => [file.name, []]));
const loads = [];
for (let round = 0; round < RUNS; round += 1) {
  for (const { file, bytes } of made) {
    loads.push(loadavg()[0].toFixed(1));
    const figures = await run(file, bytes);
    results.get(file.name).push(figures);
    console.log(
      `round ${round + 1}, ${file.name}: +${(figures.grown / MIB).toFixed(0)} MiB settled (shell ${(figures.shell / MIB).toFixed(0)}, web ${(figures.web / MIB).toFixed(0)}), +${(figures.peak / MIB).toFixed(0)} MiB at the peak, +${(figures.reading / MIB).toFixed(0)} MiB after ${READING_MS / 1000} s on page 1 (shell ${(figures.shellReading / MIB).toFixed(0)})${figures.thumbnailWalk === null ? "" : `, thumbnails walked in ${figures.thumbnailWalk.toFixed(0)} ms`} (load ${loads.at(-1)})`,
    );
  }
}
console.log(
  `shell + web process growth with a ${PAGES}-page file in the viewer${SCROLL ? ", walked to the last page" : ""}${THUMBNAILS ? ", thumbnails pane walked to its end" : ""}${Object.keys(ENV).length ? `, ${Object.entries(ENV).map((pair) => pair.join("=")).join(" ")}` : ""}, ${RUNS} runs (min / median / max), load ${loads.join(", ")}`,
);
for (const { file, bytes } of made) {
  const figures = results.get(file.name);
  console.log(
    `  ${file.name}, ${(bytes.length / 1e6).toFixed(1)} MB: settled ${spread(figures.map((f) => f.grown))} MiB (shell ${spread(figures.map((f) => f.shell))}, web process ${spread(figures.map((f) => f.web))}); peak ${spread(figures.map((f) => f.peak))} MiB; after ${READING_MS / 1000} s on page 1 ${spread(figures.map((f) => f.reading))} MiB (shell ${spread(figures.map((f) => f.shellReading))})`,
  );
}
