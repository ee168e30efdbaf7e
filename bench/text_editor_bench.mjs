// PDF text editor benchmark in Chromium (see web/e2e/textEditorBench.ts): a
// 100-page document typeset by groff (PostScript made PDF by Ghostscript), and
// the editor's open, populate, edit-and-export and keystroke work, each against
// PDFium alone doing the same engine work in the same run. Build the harness first:
//   (cd web && npx vite build --config vite.e2e.config.ts)
//   node bench/text_editor_bench.mjs [--runs 9] [--warmups 2] [--only editThenExport,populateAllDirect]
import { execFileSync } from "node:child_process";
import { loadavg } from "node:os";
import { parseArgs } from "node:util";
import { fileURLToPath } from "node:url";

const WORDS = (
  "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor " +
  "incididunt ut labore et dolore magna aliqua enim minim veniam quis nostrud " +
  "exercitation ullamco laboris nisi aliquip commodo consequat"
).split(" ");

/** groff input for `pages` pages of four paragraphs each, the same words every run. */
function typesetSource(pages) {
  let seed = 7;
  const word = () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return WORDS[seed % WORDS.length];
  };
  const lines = [];
  for (let page = 1; page <= pages; page += 1) {
    lines.push(`Section ${page}`, ".sp");
    for (let paragraph = 0; paragraph < 4; paragraph += 1)
      lines.push(Array.from({ length: 60 }, word).join(" "), ".sp");
    if (page < pages) lines.push(".bp");
  }
  return `${lines.join("\n")}\n`;
}

/** The benchmark's 100-page document, typeset afresh (the same bytes every run). */
export function benchDocument() {
  const postscript = execFileSync("groff", ["-Tps"], {
    input: typesetSource(100),
  });
  return execFileSync("ps2pdf", ["-", "-"], { input: postscript });
}

const GOALS = {
  openToReady: "≤ 1.5x",
  openToReadyDirect: "≤ 1.5x",
  populateAll: "≤ 1.5x",
  populateAllDirect: "≤ 1.5x",
  editThenExport: "≤ 1.5x",
  exportNoEdit: "no serialisation",
  keystroke: "≤ 1.5x",
  keystrokeColdCache: "p95 ≤ 2x the warm median",
};

/** The harness's options from the command line: rounds, warm-up rounds, figures. */
export function benchOptions(args = process.argv.slice(2)) {
  const { values } = parseArgs({
    args,
    options: {
      runs: { type: "string" },
      warmups: { type: "string" },
      only: { type: "string" },
    },
  });
  return {
    ...(values.runs ? { runs: Number(values.runs) } : {}),
    ...(values.warmups ? { warmups: Number(values.warmups) } : {}),
    ...(values.only ? { only: values.only.split(",") } : {}),
  };
}

const load = () =>
  loadavg()
    .map((value) => value.toFixed(1))
    .join(" ");

/** Runs the figures with the machine's load average before and after, which the figures need beside them. */
export async function withLoad(measure) {
  const before = load();
  const figures = await measure();
  return { ...figures, load: `${before} -> ${load()}` };
}

/** `goals` replaces the goal of a figure that another bench measures against another baseline. */
export function printFigures(figures, goals = {}) {
  console.log(
    `text editor, ${figures.pages} pages, ${figures.runs} rounds after ${figures.warmups} uncounted, load average ${figures.load}:`,
  );
  for (const [name, goal] of Object.entries({ ...GOALS, ...goals }))
    if (name in figures)
      console.log(`  ${name} (goal ${goal}): ${JSON.stringify(figures[name])}`);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const { openHarness } = await import("./chromium_harness.mjs");
  const pdf = benchDocument();
  const harness = await openHarness();
  try {
    printFigures(
      await withLoad(() =>
        harness.page.evaluate(
          ([base64, options]) =>
            window.vqHarness.bench.textEditor(base64, options),
          [pdf.toString("base64"), benchOptions()],
        ),
      ),
    );
  } finally {
    await harness.close();
  }
}
