// Scrolling the viewer in the real application: a 200-page book handed over, page 1
// drawn, then 40 steps of one view each (the viewer's scroller moved from script, three
// frames after each step), timed with the frames over 34 ms among them. With a second
// build's binary as the argument the two take turns, four rounds, each a fresh application:
//   VQ_E2E_APP=build/ci/shell/app/vasten-quire VQ_E2E_STANDIN=build/ci/testing/standin-server/vq_standin_server \
//     xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- ./testing/session/with-keyring.sh \
//     node bench/viewer_scroll_app_bench.mjs [OTHER_BINARY]
import { writeFileSync } from "node:fs";
import path from "node:path";
import { App, runDirectly } from "../testing/e2e/lib/app.js";
import { Sandbox } from "../testing/e2e/lib/sandbox.js";
import { waitFor, sleep } from "../testing/e2e/lib/wait.js";
import { bookPdf } from "./bookPdf.mjs";
const builds = [
  ["build", process.env.VQ_E2E_APP],
  ...(process.argv[2] ? [["against", process.argv[2]]] : []),
];
const bytes = bookPdf(200, 47);
const DRAWN =
  '.vq-page[data-page-index="0"] .vq-page-canvas-host[data-rendered]';
async function measure(binary) {
  process.env.VQ_E2E_APP = binary;
  const sandbox = new Sandbox();
  try {
    const handed = path.join(sandbox.root, "book.pdf");
    writeFileSync(handed, bytes);
    const app = await App.launch(sandbox, {});
    await runDirectly(sandbox, [handed], { cwd: sandbox.workDir });
    await waitFor(
      "page 1",
      () => app.inPage(`return Boolean(document.querySelector('${DRAWN}'));`),
      { timeoutMs: 120000 },
    );
    // The rest of the open (the other pages' facts, the thumbnails) settles first.
    await sleep(3000);
    return await app.inPage(`
        const scroller = document.querySelector('[data-testid="viewer-scroller"]');
        const frame = () => new Promise((r) => requestAnimationFrame(r));
        const times = [];
        let last = performance.now();
        const start = last;
        for (let step = 0; step < 40; step++) {
          scroller.scrollTop += scroller.clientHeight;
          for (let f = 0; f < 3; f++) { await frame(); const now = performance.now(); times.push(now - last); last = now; }
        }
        return { totalMs: Math.round(performance.now() - start), longFrames: times.filter((t) => t > 34).length, frames: times.length, top: scroller.scrollTop };`);
  } finally {
    await sandbox.close();
  }
}
for (let round = 0; round < 4; round++)
  for (const [name, binary] of round % 2 ? [...builds].reverse() : builds)
    console.log(
      `round ${round + 1}, ${name}: ${JSON.stringify(await measure(binary))}`,
    );
process.exit(0);
