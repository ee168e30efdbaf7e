// The PDF text editor benchmark in the real application: the vasten-quire binary under
// a display, started by WebKitWebDriver in a private sandbox as the journeys start it,
// the 100-page document handed over and opened from the tool picker. Each figure is
// the editor as users meet it (its view, its store, the page drawn on the stage)
// against PDFium alone doing the same engine work in the same page, with the engine
// the editor itself loaded:
//   - open to ready: from choosing the editor to its first page drawn, five pages read,
//     against opening the document and reading five pages' objects and character boxes;
//   - populate all: every page read as the Document tab and find read them, until the
//     next frame, against the same walk over all pages;
//   - open against PDF.js: the same open, round by round, beside PDF.js's own viewer
//     showing page 1 of the same file (bytes in memory to page 1 drawn, at the scale the
//     editor opens at) in WebKitGTK's MiniBrowser, the harness build, taking turns; with
//     the longest stretch the main thread was busy between the click and page 1;
//   - edit then export: a character typed into the first run of page 50 and Ctrl+S
//     until the new version is saved, against replacing that object's text, writing
//     the page's content, a full save and one write of the saved bytes to the browser's
//     database; the new version's thumbnail, drawn after the save, must reach the
//     browser file store before the next round;
//   - keystroke: a character typed into that run until page 50 is drawn again on the
//     stage, against drawing that page alone at the same size;
//   - cold keystroke: the same with the server's codes forgotten first (drawn by
//     fallback, a request to the stand-in started); p95 against the warm median;
//   - key after focus: a key arriving right behind the click that focused the run, the
//     page's codes forgotten so the focus asks for them again; p95 against a warm keystroke.
// Typing goes through the run box's own input events (insertText on the focused box).
// Build the application and the harness first, then, from the repository:
//   (cd testing/e2e && npm ci) && (cd web && npx vite build --config vite.e2e.config.ts)
//   VQ_E2E_APP=build/ci/shell/app/vasten-quire VQ_E2E_STANDIN=build/ci/testing/standin-server/vq_standin_server \
//     xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- ./testing/session/with-keyring.sh \
//     node bench/text_editor_app_bench.mjs [--runs 9] [--warmups 2] [--only keystrokes,focusThenKey]
//       [--timeline] [--no-transition]
// --timeline prints each counted open's events (panel and workbench mounted, the store's
// stages, the picker's view transition, stretches of 20 ms or more the main thread was busy);
// --no-transition opens the editor without the picker's view transition.
// VQ_BENCH_DOCUMENT=FILE measures another document instead of the typeset one (a real
// manual, say), with VQ_BENCH_TEXT naming a line of its first page the open waits for and
// VQ_BENCH_PAGE the page (from 1) whose first run is typed into (1 unless given).
import { readFileSync, writeFileSync } from "node:fs";
import path from "node:path";

import { STORED_RECORDS } from "../testing/e2e/lib/open-files.js";
import { Sandbox } from "../testing/e2e/lib/sandbox.js";
import { editorWith } from "../testing/e2e/lib/text-editor.js";
import {
  benchDocument,
  benchOptions,
  printFigures,
  withLoad,
} from "./text_editor_bench.mjs";

const GIVEN = process.env.VQ_BENCH_DOCUMENT;
if (GIVEN && !process.env.VQ_BENCH_TEXT)
  throw new Error(
    "VQ_BENCH_TEXT must name a line of the document's first page",
  );
const EDITED_PAGE = GIVEN ? Number(process.env.VQ_BENCH_PAGE ?? 1) - 1 : 49;

// Shared by every page script: the editor's store and engine, the raw engine work of
// the baselines, and the wait for page 50's canvas to be drawn again.
const PAGE = String.raw`
const store = window.__pdfTextEditorStore;
const bench = (window.__vqTextBench ??= {});
if (!bench.engine) {
  bench.engine = store.document.engine;
  bench.bytes = store.document.openedBytes.slice();
  // Every bitmap put on a canvas, so a keystroke's end is the moment its page is drawn.
  const put = CanvasRenderingContext2D.prototype.putImageData;
  bench.waiters = [];
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    put.apply(this, args);
    const at = performance.now();
    bench.waiters = bench.waiters.filter((waiter) => !(waiter.canvas === this.canvas && (waiter.resolve(at), true)));
  };
}
const { engine, bytes } = bench;
const exports = engine.pdfium.wasmExports;
const heap = () => engine.pdfium.HEAPU8;
const median = (values) => [...values].sort((p, q) => p - q)[Math.floor(values.length / 2)];
const percentile = (values, share) =>
  [...values].sort((p, q) => p - q)[Math.max(0, Math.ceil(share * values.length) - 1)];
const figure = (base, measured) => ({
  baselineMs: +median(base).toFixed(1),
  measuredMs: +median(measured).toFixed(1),
  ratio: +median(measured.map((value, at) => value / Math.max(base[at], 0.01))).toFixed(2),
  rounds: measured.length,
});
const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
const task = () => new Promise((resolve) => setTimeout(resolve, 0));
/** Resolves with the time at which the store's state first satisfies check. */
const stateWhen = (what, check, limitMs = 120000) =>
  new Promise((resolve, reject) => {
    if (check(store.getState())) return resolve(performance.now());
    const timer = setTimeout(() => (off(), reject(new Error('the editor never came to ' + what + ': ' + JSON.stringify({ ...store.getState(), pages: undefined, at: location.href })))), limitMs);
    const off = store.subscribe(() => {
      if (!check(store.getState())) return;
      clearTimeout(timer);
      off();
      resolve(performance.now());
    });
  });
const pageCanvas = (index) => document.querySelector('.vq-editor-page[data-page-index="' + index + '"] canvas');
const drawnAgain = (canvas, limitMs = 60000) =>
  new Promise((resolve, reject) => {
    const waiter = { canvas, resolve };
    bench.waiters.push(waiter);
    setTimeout(() => {
      if (!bench.waiters.includes(waiter)) return;
      bench.waiters = bench.waiters.filter((other) => other !== waiter);
      reject(new Error('the page was never drawn again'));
    }, limitMs);
  });
function openRaw() {
  const data = exports.malloc(bytes.length);
  heap().set(bytes, data);
  const handle = exports.FPDF_LoadMemDocument(data, bytes.length, 0);
  if (!handle) throw new Error('the engine cannot open the benchmark document');
  return { handle, data };
}
function closeRaw(raw) {
  exports.FPDF_CloseDocument(raw.handle);
  exports.free(raw.data);
}
/** PDFium alone reading a page's objects with their bounds and its characters with their boxes. */
function walkPage(document, index, scratch) {
  const page = exports.FPDF_LoadPage(document, index);
  const objects = exports.FPDFPage_CountObjects(page);
  for (let at = 0; at < objects; at += 1) {
    const object = exports.FPDFPage_GetObject(page, at);
    exports.FPDFPageObj_GetType(object);
    exports.FPDFPageObj_GetBounds(object, scratch, scratch + 4, scratch + 8, scratch + 12);
  }
  const text = exports.FPDFText_LoadPage(page);
  const count = exports.FPDFText_CountChars(text);
  for (let at = 0; at < count; at += 1) {
    exports.FPDFText_GetUnicode(text, at);
    exports.FPDFText_GetCharBox(text, at, scratch, scratch + 8, scratch + 16, scratch + 24);
  }
  exports.FPDFText_ClosePage(text);
  exports.FPDF_ClosePage(page);
}
function walkRaw(pages) {
  const started = performance.now();
  const raw = openRaw();
  const scratch = exports.malloc(32);
  for (let index = 0; index < pages; index += 1) walkPage(raw.handle, index, scratch);
  exports.free(scratch);
  closeRaw(raw);
  return performance.now() - started;
}
/** PDFium alone drawing a page (annotations, RGBA order) into a canvas of the given size. */
function drawRaw(pageHandle, canvas) {
  const started = performance.now();
  const { width, height } = canvas;
  const bitmap = exports.FPDFBitmap_Create(width, height, 1);
  exports.FPDFBitmap_FillRect(bitmap, 0, 0, width, height, 0xffffffff);
  exports.FPDF_RenderPageBitmap(bitmap, pageHandle, 0, 0, width, height, 0, 0x11);
  const stride = exports.FPDFBitmap_GetStride(bitmap);
  const buffer = exports.FPDFBitmap_GetBuffer(bitmap);
  const pixels = new Uint8ClampedArray(width * height * 4);
  const source = heap();
  for (let row = 0; row < height; row += 1)
    pixels.set(source.subarray(buffer + row * stride, buffer + row * stride + width * 4), row * width * 4);
  exports.FPDFBitmap_Destroy(bitmap);
  canvas.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
  return performance.now() - started;
}
// What happens between a click (or key) and what it waits for: the panel's and
// workbench's mounting, the store's stages, and every stretch of 20 ms or more the main thread
// was busy (a chain of zero-delay timers that stops being served).
const traceEvents = () => {
  const events = [];
  const mark = (what) => events.push([what, performance.now()]);
  const seen = new Set();
  const watch = new MutationObserver(() => {
    for (const [id, what] of [['text-editor-panel', 'panel mounted'], ['text-editor-workbench', 'workbench mounted']])
      if (!seen.has(id) && document.querySelector('[data-testid="' + id + '"]')) (seen.add(id), mark(what));
  });
  watch.observe(document.body, { childList: true, subtree: true });
  let last = '';
  const off = store.subscribe(() => {
    const state = store.getState();
    const now = (state.loading ? 'loading ' : '') + (state.progress?.stage ?? '') + (state.hasDocument ? ' document' : '') + (state.firstPageRendered ? ' drawn' : '') + (state.dirty ? ' dirty' : '');
    if (now !== last) mark(now.trim());
    last = now;
  });
  let ticking = true;
  let previous = performance.now();
  const tick = () => {
    const now = performance.now();
    if (now - previous >= 20) events.push(['busy ' + Math.round(now - previous) + ' ms until', now]);
    previous = now;
    if (ticking) setTimeout(tick, 0);
  };
  setTimeout(tick, 0);
  const start = Document.prototype.startViewTransition;
  if (start) Document.prototype.startViewTransition = function (update) {
    mark('transition asked');
    const transition = start.call(this, () => (mark('transition update'), update()));
    transition.updateCallbackDone.then(() => mark('transition updated'));
    transition.ready.then(() => mark('transition ready'), () => mark('transition skipped'));
    transition.finished.then(() => mark('transition finished'));
    return transition;
  };
  // The save's steps: the engine's save and every write to the browser's database.
  const saveAsCopy = Object.getOwnPropertyDescriptor(engine, 'FPDF_SaveAsCopy');
  const original = engine.FPDF_SaveAsCopy;
  engine.FPDF_SaveAsCopy = (...saveArgs) => {
    mark('engine save');
    const saved = original.apply(engine, saveArgs);
    mark('engine saved');
    return saved;
  };
  const writes = {};
  for (const kind of ['put', 'add']) {
    writes[kind] = IDBObjectStore.prototype[kind];
    IDBObjectStore.prototype[kind] = function (...writeArgs) {
      const name = this.name;
      mark('database ' + kind + ' ' + name);
      this.transaction.addEventListener('complete', () => mark('database ' + kind + ' ' + name + ' done'));
      return writes[kind].apply(this, writeArgs);
    };
  }
  // The saved bytes handed to the workspace as a file: the export is done.
  const MadeFile = window.File;
  window.File = class extends MadeFile {
    constructor(...fileArgs) {
      super(...fileArgs);
      mark('file made ' + this.name);
    }
  };
  const end = (started) => {
    if (start) Document.prototype.startViewTransition = start;
    window.File = MadeFile;
    if (saveAsCopy) Object.defineProperty(engine, 'FPDF_SaveAsCopy', saveAsCopy);
    else delete engine.FPDF_SaveAsCopy;
    for (const kind of ['put', 'add']) IDBObjectStore.prototype[kind] = writes[kind];
    mark('end');
    ticking = false;
    watch.disconnect();
    off();
    return events.map(([what, at]) => Math.round(at - started) + ' ' + what);
  };
  return { mark, end };
};
const longestBusy = (events) => Math.max(0, ...events.map((line) => Number(/busy (\d+) ms/u.exec(line)?.[1] ?? 0)));
/** The first run of page 50 on the stage, drawn, its box focused with the caret at its end. */
async function focusedRun() {
  store.ensurePagePopulated(${EDITED_PAGE});
  let box = null;
  for (let tries = 0; tries < 600 && !box; tries += 1) {
    const page = document.querySelector('.vq-editor-page[data-page-index="${EDITED_PAGE}"]');
    page?.scrollIntoView({ block: 'center' });
    box = page?.dataset.rendered === 'true' ? page.querySelector('.vq-text-run') : null;
    if (!box) await new Promise((resolve) => setTimeout(resolve, 50));
  }
  if (!box) throw new Error('page 50 was never drawn with its runs');
  focusAtEnd(box);
  await frame();
  return box;
}
/**
 * Until the code request a focused box makes once typing pauses, and any prefetch, are
 * answered: the user has paused after the click, as before reading the caret.
 */
async function codesSettled() {
  const writer = store.writer;
  await new Promise((resolve) => setTimeout(resolve, 700));
  const started = performance.now();
  while (!writer.prewarmed.has(${EDITED_PAGE}) || writer.backend.inFlight.size > 0 || writer.prefetches > 0) {
    if (performance.now() - started > 60000) throw new Error('the stand-in never answered');
    await new Promise((resolve) => setTimeout(resolve, 5));
  }
}
/** Focuses a run box with the caret after its last character. */
function focusAtEnd(box) {
  box.focus();
  const range = document.createRange();
  range.selectNodeContents(box);
  range.collapse(false);
  getSelection().removeAllRanges();
  getSelection().addRange(range);
}
/** Types one character into the focused run; the time until page 50 is drawn again. */
async function keystroke(character) {
  const canvas = pageCanvas(${EDITED_PAGE});
  const drawn = drawnAgain(canvas);
  const started = performance.now();
  if (!document.execCommand('insertText', false, character)) throw new Error('the run took no input');
  return (await drawn) - started;
}
`;

const pageScript = (body) => `${PAGE}\n${body}`;

const FIGURE_SCRIPTS = {
  // Leaves the editor for another tool until its document is let go, then chooses it
  // again; against PDFium opening the bytes and walking five pages.
  openToReadyAndPopulate: pageScript(String.raw`
    const [{ runs, warmups, timeline }] = args;
    // The picker changes the panel inside a view transition; without one, what is left is the editor's.
    if (args[0].noTransition) Document.prototype.startViewTransition = undefined;
    const choose = async (id) => {
      for (let tries = 0; tries < 600; tries += 1) {
        const link = document.querySelector('[data-tool-id="' + id + '"] a.vq-tool-button');
        if (link && !link.getAttribute('aria-disabled')) return link;
        // From the editor's panel back to the picker, whose groups are drawn as they near the view.
        const tool = document.querySelector('[data-tool-id]');
        let list = tool?.parentElement ?? null;
        while (list && list.scrollHeight <= list.clientHeight) list = list.parentElement;
        if (!tool) document.querySelector('button[aria-label="Back to all tools"]')?.click();
        else if (list && list.scrollTop + list.clientHeight >= list.scrollHeight - 1) list.scrollTo(0, 0);
        else list?.scrollBy(0, list.clientHeight);
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
      throw new Error('no link to ' + id);
    };
    const open = { base: [], measured: [] };
    const all = { base: [], measured: [] };
    const timelines = [];
    // The longest stretch the main thread was busy between the click and page 1.
    const longest = [];
    for (let round = 0; round < warmups + runs; round += 1) {
      (await choose('rotate')).click();
      await stateWhen('let its document go', (state) => !state.hasDocument, 20000);
      await task();
      const link = await choose('pdfTextEditor');
      const baseFirst = round % 2 === 0;
      const openBase = baseFirst ? walkRaw(5) : 0;
      const trace = traceEvents();
      const started = performance.now();
      trace.mark('click');
      link.click();
      trace.mark('click handled');
      const ready = await stateWhen('its first page drawn', (state) => state.hasDocument && !state.loading && state.firstPageRendered);
      const openMs = ready - started;
      const events = trace.end(started);
      if (round >= warmups) {
        if (timeline) timelines.push(events);
        longest.push(longestBusy(events));
      }
      const openBaseMs = baseFirst ? openBase : walkRaw(5);
      await task();
      const pages = store.getState().pageCount;
      const allBase = baseFirst ? walkRaw(pages) : 0;
      const allStarted = performance.now();
      for (let page = 0; page < pages; page += 1) store.ensurePagePopulated(page);
      await frame();
      const allMs = performance.now() - allStarted;
      const allBaseMs = baseFirst ? allBase : walkRaw(pages);
      if (round < warmups) continue;
      open.base.push(openBaseMs);
      open.measured.push(openMs);
      all.base.push(allBaseMs);
      all.measured.push(allMs);
    }
    return {
      openToReady: figure(open.base, open.measured),
      populateAll: figure(all.base, all.measured),
      openSamples: { measured: open.measured, longestBusy: longest, scale: store.getState().renderScale },
      ...(timeline ? { openTimelines: timelines } : {}),
    };
  `),
  // Typing into page 50's first run with its codes known (the first keystrokes teach
  // them), each keystroke's page drawn against drawing it alone; then with them
  // forgotten before each cold keystroke, the warm one after the server has answered.
  keystrokes: pageScript(String.raw`
    // Four keystrokes for each round of the other figures, as in the browser benchmark.
    const [{ runs: rounds, warmups: warmupRounds }] = args;
    const [runs, warmups] = [rounds * 4, warmupRounds * 4];
    const box = await focusedRun();
    // The page's codes asked for by the focus come in before typing starts, as after a
    // user's pause; the cold keystrokes below then measure a miss alone.
    await codesSettled();
    const canvas = pageCanvas(${EDITED_PAGE});
    const scratch = document.createElement('canvas');
    [scratch.width, scratch.height] = [canvas.width, canvas.height];
    const pageHandle = () => store.document.page(${EDITED_PAGE}).handle;
    const run = store.document.page(${EDITED_PAGE}).runs[0];
    const font = engine.FPDFTextObj_GetFont(run.pdfiumObjPtr);
    const letters = [...new Set(run.text.replace(/\s/gu, ''))];
    const writer = store.writer;
    const warm = { base: [], measured: [] };
    for (let round = 0; round < warmups + runs; round += 1) {
      const baseFirst = round % 2 === 0;
      const before = baseFirst ? drawRaw(pageHandle(), scratch) : 0;
      const typed = await keystroke('e');
      const base = baseFirst ? before : drawRaw(pageHandle(), scratch);
      await task();
      if (round < warmups) continue;
      warm.base.push(base);
      warm.measured.push(typed);
    }
    const cold = [];
    const warmAfter = [];
    for (let sample = 0; sample < warmups + runs; sample += 1) {
      const character = letters[sample % letters.length] ?? 'e';
      writer.backend.clear();
      const coldMs = await keystroke(character);
      const started = performance.now();
      while (writer.backend.lookup(font, character) === undefined) {
        if (performance.now() - started > 60000) throw new Error('the stand-in never answered');
        await new Promise((resolve) => setTimeout(resolve, 5));
      }
      const warmMs = await keystroke(character);
      if (sample < warmups) continue;
      cold.push(coldMs);
      warmAfter.push(warmMs);
    }
    box.blur();
    const [warmMedianMs, coldP95Ms] = [median(warmAfter), percentile(cold, 0.95)];
    return {
      keystroke: figure(warm.base, warm.measured),
      keystrokeColdCache: {
        warmMedianMs: +warmMedianMs.toFixed(1),
        coldMedianMs: +median(cold).toFixed(1),
        coldP95Ms: +coldP95Ms.toFixed(1),
        ratio: +(coldP95Ms / warmMedianMs).toFixed(2),
      },
    };
  `),
  // A key arriving right behind the click that focused page 50's first run, its page's
  // codes forgotten (so the focus asks the server for them again), until the page is
  // drawn; p95 against the median of a warm keystroke typed once the server has answered.
  focusThenKey: pageScript(String.raw`
    const [{ runs: rounds, warmups: warmupRounds }] = args;
    const [runs, warmups] = [rounds * 4, warmupRounds * 4];
    const box = await focusedRun();
    const canvas = pageCanvas(${EDITED_PAGE});
    const writer = store.writer;
    const early = [];
    const warm = [];
    /** From the key's arrival until it is handled: what the focus's own work held it up. */
    const waited = [];
    for (let sample = 0; sample < warmups + runs; sample += 1) {
      box.blur();
      await frame();
      writer.backend.clear();
      writer.forgetPage(${EDITED_PAGE});
      focusAtEnd(box);
      const drawn = drawnAgain(canvas);
      const arrived = performance.now();
      // The key is queued behind what the focus queued, as a key pressed at once would be.
      await task();
      waited.push(performance.now() - arrived);
      if (!document.execCommand('insertText', false, 'e')) throw new Error('the run took no input');
      const earlyMs = (await drawn) - arrived;
      await codesSettled();
      const warmMs = await keystroke('e');
      // The click of the next round comes after the edit's position read-back, as a user's would.
      await new Promise((resolve) => setTimeout(resolve, 400));
      if (sample < warmups) continue;
      early.push(earlyMs);
      warm.push(warmMs);
    }
    box.blur();
    return {
      keyAfterFocus: {
        warmMedianMs: +median(warm).toFixed(1),
        earlyMedianMs: +median(early).toFixed(1),
        earlyP95Ms: +percentile(early, 0.95).toFixed(1),
        waitedMedianMs: +median(waited.slice(warmups)).toFixed(1),
        waitedP95Ms: +percentile(waited.slice(warmups), 0.95).toFixed(1),
        ratio: +(percentile(early, 0.95) / median(warm)).toFixed(2),
      },
    };
  `),
  // One character typed into page 50's first run, then Ctrl+S until the new version is
  // saved; against PDFium replacing that object's text, writing the page and saving.
  editThenExport: pageScript(String.raw`
    const [{ runs, warmups, timeline }] = args;
    const busiest = [];
    const timelines = [];
    const rawEditAndSave = async () => {
      const raw = openRaw();
      const started = performance.now();
      const page = exports.FPDF_LoadPage(raw.handle, ${EDITED_PAGE});
      for (let at = 0; at < exports.FPDFPage_CountObjects(page); at += 1) {
        const object = exports.FPDFPage_GetObject(page, at);
        if (exports.FPDFPageObj_GetType(object) !== 1) continue;
        const text = 'Changed words';
        const wide = exports.malloc((text.length + 1) * 2);
        engine.pdfium.HEAPU16.set([...text].map((c) => c.charCodeAt(0)).concat(0), wide / 2);
        exports.FPDFText_SetText(object, wide);
        exports.free(wide);
        break;
      }
      exports.FPDFPage_GenerateContent(page);
      exports.FPDF_ClosePage(page);
      const writer = engine.PDFiumExt_OpenFileWriter();
      if (!engine.FPDF_SaveAsCopy(raw.handle, writer, 0)) throw new Error('save failed');
      const size = engine.PDFiumExt_GetFileWriterSize(writer);
      const buffer = exports.malloc(size);
      engine.PDFiumExt_GetFileWriterData(writer, buffer, size);
      const saved = heap().slice(buffer, buffer + size);
      exports.free(buffer);
      engine.PDFiumExt_CloseFileWriter(writer);
      await storeOnce(saved);
      const elapsed = performance.now() - started;
      closeRaw(raw);
      await written('readwrite', (files) => files.delete('saved'));
      return elapsed;
    };
    // One write of the saved bytes to the browser's database, as a file kept by the
    // application is one record; a scratch database of its own, emptied after each write.
    const scratch = await new Promise((resolve, reject) => {
      const request = indexedDB.open('vq-bench-scratch', 1);
      request.onupgradeneeded = () => request.result.createObjectStore('files', { keyPath: 'id' });
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    const written = (mode, act) => new Promise((resolve, reject) => {
      const transaction = scratch.transaction('files', mode);
      act(transaction.objectStore('files'));
      transaction.oncomplete = () => resolve();
      transaction.onerror = transaction.onabort = () => reject(transaction.error);
    });
    const storeOnce = (bytes) => {
      const data = new Blob([bytes], { type: 'application/pdf' });
      return written('readwrite', (files) => files.put({ id: 'saved', name: 'saved.pdf', size: bytes.length, data }));
    };
    /** Resolves once every current version in the browser file store holds its thumbnail. */
    const thumbnailsStored = async () => {
      const started = performance.now();
      for (;;) {
        const records = await ${STORED_RECORDS};
        if (records.filter((record) => record.isLeaf).every((record) => record.thumbnail)) return performance.now();
        if (performance.now() - started > 60000) throw new Error('a saved version never got its thumbnail');
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
    };
    const base = [];
    const measured = [];
    const thumbnails = [];
    for (let round = 0; round < warmups + runs; round += 1) {
      await focusedRun();
      const baseFirst = round % 2 === 0;
      const before = baseFirst ? await rawEditAndSave() : 0;
      const trace = traceEvents();
      const started = performance.now();
      if (!document.execCommand('insertText', false, 'e')) throw new Error('the run took no input');
      trace.mark('typed');
      window.dispatchEvent(new KeyboardEvent('keydown', { key: 's', ctrlKey: true, bubbles: true }));
      trace.mark('save asked');
      const saved = await stateWhen('saved', (state) => !state.dirty);
      const events = trace.end(started);
      const after = baseFirst ? before : await rawEditAndSave();
      if (document.querySelector('[data-testid="text-editor-risks"]')) throw new Error('the save asked about risks');
      // The new version's thumbnail is drawn and stored after the save; the next round
      // starts once it is, so no round's save waits behind the last one's thumbnail.
      const stored = await thumbnailsStored();
      if (round < warmups) continue;
      base.push(after);
      measured.push(saved - started);
      thumbnails.push(stored - saved);
      busiest.push(longestBusy(events));
      if (timeline) timelines.push(events);
    }
    return {
      editThenExport: {
        ...figure(base, measured),
        // Min, median and max of the rounds' ratios: the figure's spread at this load.
        ratioSpread: ((ratios) => [Math.min(...ratios), median(ratios), Math.max(...ratios)].map((value) => +value.toFixed(2)))(measured.map((value, at) => value / Math.max(base[at], 0.01))),
        longestBusyMs: median(busiest),
      },
      ...(timeline ? { saveTimelines: timelines } : {}),
      thumbnailAfterSave: { medianMs: +median(thumbnails).toFixed(1), rounds: thumbnails.length },
    };
  `),
};

const median = (values) =>
  [...values].sort((p, q) => p - q)[Math.floor(values.length / 2)];
const spread = (values) =>
  values.length === 0
    ? null
    : [Math.min(...values), median(values), Math.max(...values)].map(
        (value) => +value.toFixed(2),
      );

/**
 * The open, round by round, each beside PDF.js's own viewer showing page 1 of the same
 * file in WebKitGTK's MiniBrowser (the harness build, a fresh page each time, at the
 * editor's opening scale), the two taking turns; also the PDFium-only baseline of the
 * page script and the longest stretch the main thread was busy during each open.
 */
async function openAgainstPdfjs(app, pdf) {
  const { serve } = await import("./chromium_harness.mjs");
  const { openWebKitHarness } = await import("./webkit_driver.mjs");
  const { server, url } = await serve();
  const webkit = await openWebKitHarness(url);
  const base64 = pdf.toString("base64");
  const rounds = [];
  try {
    let scale = null;
    const pdfjs = async () => {
      await webkit.load();
      return (
        await webkit.run(
          "return window.vqHarness.bench.viewer.open('pdfjs', arguments[0], arguments[1]);",
          [base64, scale ?? 1],
        )
      ).firstPageMs;
    };
    const editor = async (warmups) =>
      app.inPage(FIGURE_SCRIPTS.openToReadyAndPopulate, {
        ...options,
        runs: 1,
        warmups,
      });
    // The editor's warm-up rounds also give the scale it opens at.
    scale = (await editor(options.warmups)).openSamples.scale;
    for (let round = 0; round < options.warmups; round += 1) await pdfjs();
    for (let round = 0; round < options.runs; round += 1) {
      const pdfjsFirst = round % 2 === 0;
      const before = pdfjsFirst ? await pdfjs() : 0;
      const opened = await editor(0);
      const pdfjsMs = pdfjsFirst ? before : await pdfjs();
      rounds.push({ pdfjsMs, ...opened });
    }
  } finally {
    await webkit.close();
    server.close();
  }
  const ratios = rounds.map(
    (round) => round.openSamples.measured[0] / Math.max(round.pdfjsMs, 0.01),
  );
  return {
    openVsPdfjsViewer: {
      ratio: spread(ratios),
      pdfjsMs: spread(rounds.map((round) => round.pdfjsMs)),
      measuredMs: spread(rounds.map((round) => round.openSamples.measured[0])),
      longestBusyMs: spread(
        rounds.map((round) => round.openSamples.longestBusy[0]),
      ),
      rounds: rounds.length,
    },
    openToReady: {
      ratio: spread(rounds.map((round) => round.openToReady.ratio)),
      baselineMs: spread(rounds.map((round) => round.openToReady.baselineMs)),
    },
    populateAll: {
      ratio: spread(rounds.map((round) => round.populateAll.ratio)),
      measuredMs: spread(rounds.map((round) => round.populateAll.measuredMs)),
    },
    openTimelines: rounds.flatMap((round) => round.openTimelines ?? []),
  };
}

const options = {
  runs: 9,
  warmups: 2,
  ...benchOptions(
    process.argv
      .slice(2)
      .filter((arg) => !["--timeline", "--no-transition"].includes(arg)),
  ),
  timeline: process.argv.includes("--timeline"),
  noTransition: process.argv.includes("--no-transition"),
};
const only = options.only ?? Object.keys(FIGURE_SCRIPTS);
const pdf = GIVEN ? readFileSync(GIVEN) : benchDocument();
const sandbox = new Sandbox();
let app = null;
try {
  const handed = path.join(sandbox.root, "typeset.pdf");
  writeFileSync(handed, pdf);
  ({ app } = await editorWith(
    sandbox,
    handed,
    GIVEN ? process.env.VQ_BENCH_TEXT : "Section 1",
  ));
  await app.driver.manage().setTimeouts({ script: 1_800_000 });
  const figures = await withLoad(async () => {
    const found = {
      pages: await app.inPage(
        "return window.__pdfTextEditorStore.document.pageCount;",
      ),
      runs: options.runs,
      warmups: options.warmups,
    };
    for (const name of Object.keys(FIGURE_SCRIPTS))
      if (only.includes(name))
        Object.assign(
          found,
          name === "openToReadyAndPopulate"
            ? await openAgainstPdfjs(app, pdf)
            : await app.inPage(FIGURE_SCRIPTS[name], options),
        );
    return found;
  });
  console.log("the real application (WebKitGTK), rounds inside one session");
  const {
    openTimelines,
    saveTimelines,
    thumbnailAfterSave,
    keyAfterFocus,
    ...shown
  } = figures;
  // The edit then save here ends with the version stored; its baseline is the engine's save
  // and one write to the browser's database.
  printFigures(shown, { editThenExport: "≤ 2x" });
  if (shown.openVsPdfjsViewer)
    console.log(
      `  tool click to page 1 editable, against PDF.js's viewer showing page 1 (goal ≤ 1.5x; min, median, max): ${JSON.stringify(shown.openVsPdfjsViewer)}`,
    );
  if (keyAfterFocus)
    console.log(
      `  a key right behind the focus, p95 against a warm keystroke (goal ≤ 2x): ${JSON.stringify(keyAfterFocus)}`,
    );
  if (thumbnailAfterSave)
    console.log(
      `  the new version's thumbnail stored, after the save: ${JSON.stringify(thumbnailAfterSave)}`,
    );
  for (const [round, events] of (openTimelines ?? []).entries())
    console.log(`open, round ${round + 1}:\n  ${events.join("\n  ")}`);
  for (const [round, events] of (saveTimelines ?? []).entries())
    console.log(`save, round ${round + 1}:\n  ${events.join("\n  ")}`);
} finally {
  await sandbox.close();
}
