// Timings for the text editor benchmark (bench/text_editor_bench.mjs): the editor's
// model, edit and save work on a 100-page typeset document, each against PDFium alone
// doing the same engine work in the same page, medians of several runs.
import { directCalls } from '../src/textEditor/engine/directCalls';
import { engineHeaps } from '../src/textEditor/engine/memory';
import type { PdfiumEngine } from '../src/textEditor/engine/pdfiumEngine';
import { loadEditorEngine } from '../src/textEditor/engine/pdfiumEngine';
import { EditorDocument } from '../src/textEditor/model/editorDocument';
import { populate } from '../src/textEditor/model/populate';
import { leafObjects } from '../src/textEditor/model/types';
import { EditTextCommand } from '../src/textEditor/plans/editText';
import { exportDocument } from '../src/textEditor/save/exportDocument';
import { renderEditorPage } from '../src/textEditor/stage/renderEditorPage';
import { UnicodeFallbackFont } from '../src/textEditor/writer/fallbackFonts';
import type { CharcodeRequester } from '../src/textEditor/writer/serverRequest';
import { TextWriter } from '../src/textEditor/writer/textWriter';

const EDITED_PAGE = 49;
const RENDER_SCALE = 1.5;

const median = (values: number[]) => [...values].sort((p, q) => p - q)[Math.floor(values.length / 2)]!;

/**
 * Medians of each side, and the median of each round's own ratio: a baseline and its
 * measured work run back to back, so a swing of the machine's load touches both alike,
 * where the ratio of the two medians can pair a quiet baseline with a busy measurement.
 */
function figure(base: number[], measured: number[]) {
  const ratios = measured.map((value, at) => value / Math.max(base[at] as number, 0.01));
  return {
    baselineMs: +median(base).toFixed(1),
    measuredMs: +median(measured).toFixed(1),
    ratio: +median(ratios).toFixed(2),
    rounds: ratios.length,
  };
}

/** How many rounds each figure counts, and how many run first uncounted, to warm the engine and the page's code. */
export interface BenchRounds {
  runs: number;
  warmups: number;
}

/**
 * Runs `setup` untimed, then times `work` on what it made, baseline and measured in
 * each round; which goes first alternates, so neither always meets the collector's
 * leftovers of the other.
 */
async function compareWork<B, M>(
  { runs, warmups }: BenchRounds,
  baseline: { setup: () => B; work: (state: B) => void; done: (state: B) => void },
  measured: { setup: () => M; work: (state: M) => void; done: (state: M) => void },
) {
  const times: [number[], number[]] = [[], []];
  for (let round = 0; round < warmups + runs; round += 1) {
    const order = round % 2 === 0 ? ([0, 1] as const) : ([1, 0] as const);
    for (const index of order) {
      const side = [baseline, measured][index]!;
      const state = (side.setup as () => unknown)();
      const started = performance.now();
      (side.work as (state: unknown) => void)(state);
      const elapsed = performance.now() - started;
      (side.done as (state: unknown) => void)(state);
      if (round >= warmups) times[index].push(elapsed);
      await new Promise((resolve) => setTimeout(resolve, 0));
    }
  }
  return figure(times[0], times[1]);
}

interface RawDocument {
  engine: PdfiumEngine;
  handle: number;
  data: number;
}

function openRaw(engine: PdfiumEngine, bytes: Uint8Array): RawDocument {
  const { malloc } = engine.pdfium.wasmExports;
  const data = malloc(bytes.length);
  engineHeaps(engine).HEAPU8.set(bytes, data);
  const handle = engine.FPDF_LoadMemDocument(data, bytes.length, '');
  if (!handle) throw new Error('the engine cannot open the benchmark document');
  return { engine, handle, data };
}

function closeRaw({ engine, handle, data }: RawDocument): void {
  engine.FPDF_CloseDocument(handle);
  engine.pdfium.wasmExports.free(data);
}

type Reads = Pick<
  PdfiumEngine,
  | 'FPDFPage_CountObjects'
  | 'FPDFPage_GetObject'
  | 'FPDFPageObj_GetType'
  | 'FPDFPageObj_GetBounds'
  | 'FPDFText_CountChars'
  | 'FPDFText_GetUnicode'
>;

/**
 * PDFium alone reading what the model reads of a page: its objects with their bounds,
 * its characters with their boxes. `reads` is the module's own wrappers or the direct
 * calls the editor itself uses.
 */
function walkPage(
  engine: PdfiumEngine,
  document: number,
  index: number,
  scratch: number,
  reads: Reads = engine,
): void {
  const page = engine.FPDF_LoadPage(document, index);
  const objects = reads.FPDFPage_CountObjects(page);
  for (let at = 0; at < objects; at += 1) {
    const object = reads.FPDFPage_GetObject(page, at);
    reads.FPDFPageObj_GetType(object);
    reads.FPDFPageObj_GetBounds(object, scratch, scratch + 4, scratch + 8, scratch + 12);
  }
  const text = engine.FPDFText_LoadPage(page);
  const count = reads.FPDFText_CountChars(text);
  const charBox = reads === engine ? engine.FPDFText_GetCharBox : directCharBox(engine);
  for (let at = 0; at < count; at += 1) {
    reads.FPDFText_GetUnicode(text, at);
    charBox(text, at, scratch, scratch + 8, scratch + 16, scratch + 24);
  }
  engine.FPDFText_ClosePage(text);
  engine.FPDF_ClosePage(page);
}

function directCharBox(engine: PdfiumEngine): PdfiumEngine['FPDFText_GetCharBox'] {
  const raw = (engine.pdfium.wasmExports as unknown as Record<string, (...args: number[]) => number>)
    .FPDFText_GetCharBox;
  return raw ? (...args) => raw(...args) !== 0 : engine.FPDFText_GetCharBox;
}

function walkRaw(engine: PdfiumEngine, bytes: Uint8Array, pages: number, reads: Reads = engine): void {
  const raw = openRaw(engine, bytes);
  const scratch = engine.pdfium.wasmExports.malloc(32);
  try {
    for (let index = 0; index < pages; index += 1) walkPage(engine, raw.handle, index, scratch, reads);
  } finally {
    engine.pdfium.wasmExports.free(scratch);
    closeRaw(raw);
  }
}

function openModel(engine: PdfiumEngine, bytes: Uint8Array, pages: number): EditorDocument {
  const document = EditorDocument.open(engine, bytes);
  for (let index = 0; index < pages; index += 1) populate(document, document.page(index), 'auto');
  return document;
}

/** A full save by PDFium alone, as bytes. */
function saveRaw(engine: PdfiumEngine, document: number): Uint8Array {
  const writer = engine.PDFiumExt_OpenFileWriter();
  try {
    if (!engine.FPDF_SaveAsCopy(document, writer, 0)) throw new Error('save failed');
    const size = engine.PDFiumExt_GetFileWriterSize(writer);
    const buffer = engine.pdfium.wasmExports.malloc(size);
    engine.PDFiumExt_GetFileWriterData(writer, buffer, size);
    const bytes = engineHeaps(engine).HEAPU8.slice(buffer, buffer + size);
    engine.pdfium.wasmExports.free(buffer);
    return bytes;
  } finally {
    engine.PDFiumExt_CloseFileWriter(writer);
  }
}

/** The first text object of a page, its text replaced the way an edit would, then the page's content written anew. */
function rawEdit(engine: PdfiumEngine, document: number, pageIndex: number, text: string): void {
  const page = engine.FPDF_LoadPage(document, pageIndex);
  const FPDF_PAGEOBJ_TEXT = 1;
  for (let at = 0; at < engine.FPDFPage_CountObjects(page); at += 1) {
    const object = engine.FPDFPage_GetObject(page, at);
    if (engine.FPDFPageObj_GetType(object) !== FPDF_PAGEOBJ_TEXT) continue;
    const wide = engine.pdfium.wasmExports.malloc((text.length + 1) * 2);
    engineHeaps(engine).HEAPU16.set([...text].map((c) => c.charCodeAt(0)).concat(0), wide / 2);
    engine.FPDFText_SetText(object, wide);
    engine.pdfium.wasmExports.free(wide);
    break;
  }
  engine.FPDFPage_GenerateContent(page);
  engine.FPDF_ClosePage(page);
}

const writerFor = (document: EditorDocument) =>
  new TextWriter(document, {
    strategy: () => 'helvetica',
    unicodeFont: new UnicodeFallbackFont(async () => null),
  });

function firstRun(document: EditorDocument, pageIndex: number) {
  const run = document.page(pageIndex).runs[0];
  if (!run) throw new Error(`page ${pageIndex + 1} has no text`);
  return run;
}

const percentile = (values: number[], share: number) =>
  [...values].sort((p, q) => p - q)[Math.max(0, Math.ceil(share * values.length) - 1)]!;

/** Waits, a task at a time, until `done` holds; gives up after `limitMs`. */
async function until(done: () => boolean, limitMs = 30_000): Promise<void> {
  const started = performance.now();
  while (!done()) {
    if (performance.now() - started > limitMs) throw new Error('the stubbed server never answered');
    await new Promise((resolve) => setTimeout(resolve, 0));
  }
}

/**
 * Typing with the server's codes: each sample is one character added to the first run
 * of page 50 while the writer knows no code (drawn by fallback, a prefetch started),
 * undone, then, once the stubbed server has answered, the same keystroke with its
 * code known. Both include drawing the page again. The stub answers from the
 * font's own cmap at once, so the figure is the editor's own work, not a network's.
 */
async function coldKeystroke(engine: PdfiumEngine, bytes: Uint8Array, { runs, warmups }: BenchRounds) {
  const document = EditorDocument.open(engine, bytes);
  populate(document, document.page(EDITED_PAGE), 'auto');
  const run = firstRun(document, EDITED_PAGE);
  const leaf = leafObjects(run)[0];
  const font = leaf ? engine.FPDFTextObj_GetFont(leaf.ptr) : 0;
  const cmap = font ? document.fonts.get(font).cmap : null;
  const requester: CharcodeRequester = async (request) => {
    const characters = [...request.text];
    const codes = characters.map((character) => cmap?.get(character.codePointAt(0) ?? 0));
    return {
      charcodes: codes.filter((code) => code !== undefined),
      missing: characters.filter((_, at) => codes[at] === undefined),
    };
  };
  const { width, height } = document.page(EDITED_PAGE);
  const [w, h] = [Math.round(width * RENDER_SCALE), Math.round(height * RENDER_SCALE)];
  const original = run.text;
  // Characters the run's own font draws: others get no code from it and never start a prefetch.
  const letters = [...new Set(original.replace(/\s/gu, ''))];
  const keystroke = (writer: TextWriter, character: string) => {
    const started = performance.now();
    const command = new EditTextCommand({ writer }, EDITED_PAGE, run.id, original + character);
    command.apply(document);
    renderEditorPage(document, EDITED_PAGE, w, h);
    const elapsed = performance.now() - started;
    command.revert(document);
    return elapsed;
  };
  // One writer for the document, as the editor keeps: its per-page scans are made once;
  // only the codes learned from the server are forgotten before each sample.
  const writer = new TextWriter(document, {
    strategy: () => 'backend',
    requester,
    unicodeFont: new UnicodeFallbackFont(async () => null),
  });
  const [cold, warm]: [number[], number[]] = [[], []];
  for (let sample = 0; sample < warmups + runs; sample += 1) {
    const character = letters[sample % letters.length] ?? 'e';
    writer.backend.clear();
    const coldMs = keystroke(writer, character);
    await until(() => writer.backend.lookup(font, character) !== undefined);
    const warmMs = keystroke(writer, character);
    if (sample >= warmups) {
      cold.push(coldMs);
      warm.push(warmMs);
    }
  }
  document.dispose();
  const [warmMedianMs, coldP95Ms] = [median(warm), percentile(cold, 0.95)];
  return {
    warmMedianMs: +warmMedianMs.toFixed(1),
    // Beside the p95: a cold keystroke costing what a warm one does shows that the tail is the machine's, not the miss's.
    coldMedianMs: +median(cold).toFixed(1),
    coldP95Ms: +coldP95Ms.toFixed(1),
    ratio: +(coldP95Ms / warmMedianMs).toFixed(2),
  };
}

export const FIGURES = [
  'openToReady',
  'openToReadyDirect',
  'populateAll',
  'populateAllDirect',
  'editThenExport',
  'exportNoEdit',
  'keystroke',
  'keystrokeColdCache',
] as const;

type FigureName = (typeof FIGURES)[number];

export interface BenchOptions {
  /** Counted rounds per figure (four times as many keystrokes). */
  runs?: number;
  warmups?: number;
  /** Only these figures; all when absent. */
  only?: readonly FigureName[];
}

/** Every figure of the benchmark (or those asked for) for the document given as base64. */
export async function benchTextEditor(pdfBase64: string, options: BenchOptions | number = {}) {
  const { runs = 9, warmups = 2, only = FIGURES } = typeof options === 'number' ? { runs: options } : options;
  const rounds: BenchRounds = { runs, warmups };
  const keystrokes: BenchRounds = { runs: runs * 4, warmups: warmups * 4 };
  const bytes = Uint8Array.from(atob(pdfBase64), (c) => c.charCodeAt(0));
  const engine = await loadEditorEngine();
  const probe = EditorDocument.open(engine, bytes);
  const pages = probe.pageCount;
  probe.dispose();
  const none = () => undefined;
  // Against PDFium called through the module's wrappers, and ("direct") straight, as the editor's own reads are.
  const direct = directCalls(engine);
  const walkAgainstModel = (count: number, reads?: Reads) => () =>
    compareWork(
      rounds,
      { setup: none, work: () => walkRaw(engine, bytes, count, reads), done: none },
      { setup: none, work: () => openModel(engine, bytes, count).dispose(), done: none },
    );

  const measure: Record<FigureName, () => Promise<unknown>> = {
    openToReady: walkAgainstModel(5),
    openToReadyDirect: walkAgainstModel(5, direct),
    populateAll: walkAgainstModel(pages),
    populateAllDirect: walkAgainstModel(pages, direct),
    editThenExport: () =>
      compareWork(
        rounds,
        {
          setup: () => openRaw(engine, bytes),
          work: (raw: RawDocument) => {
            rawEdit(engine, raw.handle, EDITED_PAGE, 'Changed words');
            saveRaw(engine, raw.handle);
          },
          done: closeRaw,
        },
        {
          setup: () => {
            const document = openModel(engine, bytes, 0);
            populate(document, document.page(EDITED_PAGE), 'auto');
            return { document, writer: writerFor(document) };
          },
          work: ({ document, writer }: { document: EditorDocument; writer: TextWriter }) => {
            new EditTextCommand(
              { writer },
              EDITED_PAGE,
              firstRun(document, EDITED_PAGE).id,
              'Changed words',
            ).apply(document);
            exportDocument(document, 'bench.pdf');
          },
          done: ({ document }: { document: EditorDocument }) => document.dispose(),
        },
      ),
    exportNoEdit: async () => {
      const unedited = openModel(engine, bytes, 1);
      const started = performance.now();
      const untouched = exportDocument(unedited, 'bench.pdf');
      const result = {
        measuredMs: +(performance.now() - started).toFixed(2),
        serialised: untouched.bytes !== unedited.openedBytes,
      };
      unedited.dispose();
      return result;
    },
    // A keystroke on page 50 with every code at hand, then the page drawn again, against drawing it alone.
    keystroke: async () => {
      const typing = EditorDocument.open(engine, bytes);
      populate(typing, typing.page(EDITED_PAGE), 'auto');
      const writer = writerFor(typing);
      const run = firstRun(typing, EDITED_PAGE);
      const { width, height } = typing.page(EDITED_PAGE);
      const [w, h] = [Math.round(width * RENDER_SCALE), Math.round(height * RENDER_SCALE)];
      let typed = run.text;
      const result = await compareWork(
        keystrokes,
        { setup: none, work: () => renderEditorPage(typing, EDITED_PAGE, w, h), done: none },
        {
          setup: none,
          work: () => {
            typed += 'e';
            new EditTextCommand({ writer }, EDITED_PAGE, run.id, typed).apply(typing);
            renderEditorPage(typing, EDITED_PAGE, w, h);
          },
          done: none,
        },
      );
      typing.dispose();
      return result;
    },
    keystrokeColdCache: () => coldKeystroke(engine, bytes, keystrokes),
  };
  const figures: Partial<Record<FigureName, unknown>> = {};
  for (const name of FIGURES) if (only.includes(name)) figures[name] = await measure[name]();
  return { pages, runs, warmups, ...figures };
}
