// The tool panel's view transitions in the real window: WebKitGTK offers them, so
// choosing a tool and going back each run inside one that animates to its end.
// (Without the offer, or with the desktop asking for less motion, the panel changes
// at once; the unit checks cover that road.)
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';

import { scenario } from '../lib/scenario.js';
import { pdfFromObjects } from '../lib/small-pdf.js';
import { waitFor } from '../lib/wait.js';
import { handOver, launchWithStandin, openTool } from './toolSupport.js';

// Every transition the page starts, with what became of its update and its animation.
const RECORD_TRANSITIONS = `
  if (typeof document.startViewTransition !== 'function') return false;
  const original = document.startViewTransition.bind(document);
  window.__vqTransitions = [];
  document.startViewTransition = (update) => {
    const record = { updated: false, ready: 'pending', finished: 'pending' };
    window.__vqTransitions.push(record);
    const transition = original(() => {
      const result = update();
      record.updated = true;
      return result;
    });
    transition.ready.then(() => (record.ready = 'animated'), (error) => (record.ready = 'skipped: ' + error.name));
    transition.finished.then(() => (record.finished = 'done'), (error) => (record.finished = 'failed: ' + error.name));
    return transition;
  };
  return true;`;

const TRANSITIONS = `return window.__vqTransitions;`;
const COMPRESS_PANEL = `return window.location.pathname === '/compress'
  && document.querySelector('.vq-picker-panel[data-tool="compress"] h2')?.textContent === 'Compress';`;
const PICKER = `return window.location.pathname === '/'
  && document.querySelector('[data-tool-id="compress"] a.vq-tool-button') !== null;`;
const REDUCED_MOTION = `return matchMedia('(prefers-reduced-motion: reduce)').matches;`;

const onePage = pdfFromObjects([
  '<< /Type /Catalog /Pages 2 0 R >>',
  '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
  '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] >>',
]);

/** The window with a file open, so the tool panel shows the picker. */
async function started(sandbox) {
  const { app } = await launchWithStandin(sandbox);
  const file = path.join(sandbox.workDir, 'page.pdf');
  writeFileSync(file, onePage);
  await handOver(sandbox, app, file);
  return app;
}

async function back(app) {
  await app.driver.findElement({ css: 'button[aria-label="Back to all tools"]' }).click();
  await waitFor('the picker again', () => app.inPage(PICKER));
}

scenario(
  'choosing a tool and going back each run in a view transition that finishes',
  {},
  async (sandbox) => {
    const app = await started(sandbox);
    assert.equal(await app.inPage(RECORD_TRANSITIONS), true, 'WebKitGTK offers view transitions');
    assert.equal(await app.inPage(REDUCED_MOTION), false);

    await openTool(app, 'compress');
    await waitFor('the compress panel', () => app.inPage(COMPRESS_PANEL));
    const [chosen] = await waitFor('the transition to finish', async () => {
      const records = await app.inPage(TRANSITIONS);
      return records.length === 1 && records[0].finished !== 'pending' ? records : null;
    });
    assert.deepEqual(chosen, { updated: true, ready: 'animated', finished: 'done' });

    await back(app);
    const records = await waitFor('the second transition to finish', async () => {
      const all = await app.inPage(TRANSITIONS);
      return all.length === 2 && all[1].finished !== 'pending' ? all : null;
    });
    assert.deepEqual(records[1], { updated: true, ready: 'animated', finished: 'done' });
  },
);
