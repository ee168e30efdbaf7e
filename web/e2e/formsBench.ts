// Timings of the browser form back end (bench/forms_bench.mjs), each beside a bare
// baseline on the same bytes and engine in the same run.
import { PDFDocument, PDFName } from 'pdf-lib';

import { runPdfiumTask } from '../src/engines';
import { hasAcroForm } from '../src/forms/backends/pdfium/acroFormCheck';
import { extractFormFields } from '../src/forms/backends/pdfium/browserBackend';
import {
  fieldName,
  forEachWidget,
  withFormPage,
  withFormSession,
} from '../src/forms/backends/pdfium/formSession';

const now = () => performance.now();
/**
 * Collects the garbage left by making the test files and by the run before, when the
 * browser lets the page ask (bench/forms_bench.mjs starts it so), so a collection of
 * the fixture's garbage does not fall into one side's timing by chance.
 */
const settle = () => (globalThis as { gc?: () => void }).gc?.();
const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;

/** A form-less PDF of about `mib` MiB: one page whose content stream is filler bytes. */
async function bigFormlessPdf(mib: number): Promise<Uint8Array> {
  const document = await PDFDocument.create();
  const page = document.addPage([595, 842]);
  const filler = new Uint8Array(mib * 1024 * 1024);
  // Comment lines: harmless content, and '/' appears as often as in real streams.
  for (let index = 0; index < filler.length; index++)
    filler[index] = index % 64 === 63 ? 10 : 37 + (index % 11);
  const stream = document.context.stream(filler);
  page.node.set(PDFName.of('Contents'), document.context.register(stream));
  return document.save({ useObjectStreams: false });
}

/** The form check of a 60 MiB form-less PDF, and a cached repeat, against one byte search. */
export async function benchAcroFormCheck(runs = 5) {
  const bytes = await bigFormlessPdf(60);
  const search = () => {
    const start = now();
    bytes.indexOf(0xff);
    return now() - start;
  };
  const checks: number[] = [];
  const repeats: number[] = [];
  const searches: number[] = [];
  for (let run = 0; run < runs; run++) {
    searches.push(search());
    // A fresh view each run: the cache is per buffer, offset and length.
    const view = new Uint8Array(bytes.slice().buffer);
    let start = now();
    if (await hasAcroForm(view)) throw new Error('the filler PDF has no form');
    checks.push(now() - start);
    start = now();
    await hasAcroForm(view);
    repeats.push(now() - start);
  }
  const searchMs = median(searches);
  return {
    megabytes: Math.round(bytes.length / 1048576),
    searchMs,
    checkMs: median(checks),
    repeatMs: median(repeats),
    checkRatio: median(checks) / searchMs,
    repeatRatio: median(repeats) / searchMs,
  };
}

async function bigForm(pages: number, perPage: number): Promise<Uint8Array> {
  const document = await PDFDocument.create();
  const form = document.getForm();
  for (let pageIndex = 0; pageIndex < pages; pageIndex++) {
    const page = document.addPage([595, 842]);
    for (let index = 0; index < perPage; index++) {
      form.createTextField(`p${pageIndex}.f${index}`).addToPage(page, {
        x: 20 + (index % 4) * 140,
        y: 20 + Math.floor(index / 4) * 36,
        width: 130,
        height: 24,
      });
    }
  }
  return document.save();
}

/** `pages` pages of 20 fields each: text fields, drop-downs, lists, push buttons and check boxes in turn. */
async function mixedForm(pages: number): Promise<Uint8Array> {
  const document = await PDFDocument.create();
  const form = document.getForm();
  for (let pageIndex = 0; pageIndex < pages; pageIndex++) {
    const page = document.addPage([595, 842]);
    for (let index = 0; index < 20; index++) {
      const name = `p${pageIndex}.f${index}`;
      const box = { x: 20 + (index % 4) * 140, y: 20 + Math.floor(index / 4) * 150, width: 130, height: 60 };
      switch (index % 5) {
        case 0:
          form.createTextField(name).addToPage(page, box);
          break;
        case 1: {
          const dropdown = form.createDropdown(name);
          dropdown.addOptions(['North', 'South', 'East', 'West']);
          dropdown.addToPage(page, box);
          break;
        }
        case 2: {
          const list = form.createOptionList(name);
          list.addOptions(['Small', 'Medium', 'Large']);
          list.addToPage(page, box);
          break;
        }
        case 3:
          form.createButton(name).addToPage(`Send ${index}`, page, box);
          break;
        default:
          form.createCheckBox(name).addToPage(page, box);
      }
    }
  }
  return document.save();
}

const FIXTURES = {
  /** 100 pages of 20 text fields. */
  text: () => bigForm(100, 20),
  /** 25 pages of 20 fields of mixed kinds, a fifth each choice lists and push buttons. */
  mixed: () => mixedForm(25),
};

const spread = (values: number[]) => ({
  min: Math.min(...values),
  median: median(values),
  max: Math.max(...values),
});

/**
 * Extraction of a form (`fixture`, 2,000 text widgets by default) against a bare loop
 * reading each widget's name and rectangle. Each run reads its own copy of the file, as
 * a file newly shown would be: nothing either side caches per buffer (the form check,
 * the engine's open document) carries over from the run before.
 */
export async function benchFormExtraction(runs = 3, fixture: keyof typeof FIXTURES = 'text') {
  const bytes = await FIXTURES[fixture]();
  const bare = (copy: Uint8Array) =>
    runPdfiumTask((engine) =>
      withFormSession(engine, copy, (session) => {
        const pageCount = engine.FPDF_GetPageCount(session.document.handle);
        const rect = engine.pdfium.wasmExports.malloc(16);
        let widgets = 0;
        try {
          for (let index = 0; index < pageCount; index++)
            withFormPage(session, index, (page) =>
              forEachWidget(session, page, (annot) => {
                fieldName(session, annot);
                engine.FPDFAnnot_GetRect(annot, rect);
                widgets += 1;
              }),
            );
        } finally {
          engine.pdfium.wasmExports.free(rect);
        }
        return widgets;
      }),
    );
  const ours: number[] = [];
  const baseline: number[] = [];
  let fields = 0;
  let widgets = 0;
  // One untimed round, so both start with the engine compiled and its code warm.
  await bare(bytes.slice());
  await extractFormFields(bytes.slice());
  // The copies are made before any timing, so neither side pays for another's garbage.
  const copies = Array.from({ length: runs }, () => [bytes.slice(), bytes.slice()] as const);
  for (const [forBaseline, forUs] of copies) {
    settle();
    let start = now();
    widgets = await bare(forBaseline);
    baseline.push(now() - start);
    settle();
    start = now();
    fields = (await extractFormFields(forUs)).length;
    ours.push(now() - start);
  }
  return {
    fields,
    widgets,
    baselineMs: spread(baseline),
    extractionMs: spread(ours),
    ratio: median(ours) / median(baseline),
  };
}
