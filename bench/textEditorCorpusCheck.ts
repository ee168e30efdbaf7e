// One real PDF through the text editor's model in Node: open, one word of page 1
// replaced by a word of the same length (its letters reversed, so the file's font has
// every glyph), save; then the save read back by qpdf, poppler, the engine and the
// compare tool's text diff. Loaded by bench/text_editor_corpus.mjs through Vite.
import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";

import { makeCommand } from "../web/src/textEditor/commands/commandTable";
import { openForEdit } from "../web/src/textEditor/commands/openForEdit";
import type { PdfiumEngine } from "../web/src/textEditor/engine/pdfiumEngine";
import { exportDocument } from "../web/src/textEditor/save/exportDocument";
import { drawnPages } from "../web/src/textEditor/testing/drawnPages";
import { groupChanges } from "../web/src/tools/compare/engine/changes";
import {
  DocumentTextBuilder,
  type PageText,
} from "../web/src/tools/compare/engine/extraction";
import { diffSlices } from "../web/src/tools/compare/engine/sliceDiff";
import { ViewerDocument } from "../web/src/viewer/document/ViewerDocument";
import type { ViewerEngine } from "../web/src/viewer/engine/pageGlyphs";

export interface CorpusResult {
  /** Why the file was not edited (no word to edit, engine refused it), when it was not. */
  skipped?: string;
  /** The save threw (message). */
  saveError?: string;
  word?: [string, string];
  pages?: number;
  /** Other pages (1-based) the engine draws differently after the save. */
  drawnDifferently?: number[];
  /** Other pages (1-based) whose pdftotext differs. */
  textDiffers?: number[];
  /** The edited page's text differs by more than the edited word. */
  editedPageBeyondWord?: boolean;
  /** qpdf --check complaints the original did not have. */
  qpdfNew?: string[];
  /** pdftotext / pdffonts complaints the original did not have. */
  popplerNew?: string[];
  /** Poppler had to rebuild the saved cross-reference data. */
  xrefRejected?: boolean;
  /** Changes the compare tool's text diff finds on page 1. */
  compareChanges?: number;
  /** The viewer's slowest page text of the original's first pages: its time and page (1-based). */
  pageText?: { ms: number; page: number };
}

interface PdfJs {
  getDocument(source: {
    data: Uint8Array;
    verbosity: number;
    isEvalSupported: boolean;
  }): {
    promise: Promise<{
      numPages: number;
      getPage(n: number): Promise<{
        getViewport(o: { scale: number }): {
          width: number;
          height: number;
          transform: number[];
        };
        getTextContent(): Promise<{
          items: unknown[];
          styles: Record<string, unknown>;
        }>;
      }>;
      destroy(): Promise<void>;
    }>;
  };
}

const WORD = /[A-Za-z]{4,}/g;

/** The first run of page 1 holding a word whose letters reversed make another word; that edit. */
function chooseEdit(
  runs: readonly { id: string; text: string }[],
): { runId: string; from: string; to: string; nextText: string } | null {
  for (const run of runs) {
    for (const match of run.text.matchAll(WORD)) {
      const from = match[0];
      const to = [...from].reverse().join("");
      if (to === from) continue;
      const at = match.index ?? 0;
      return {
        runId: run.id,
        from,
        to,
        nextText: run.text.slice(0, at) + to + run.text.slice(at + from.length),
      };
    }
  }
  return null;
}

function run(
  command: string,
  args: string[],
): { status: number | null; stdout: string; stderr: string } {
  const result = spawnSync(command, args, {
    encoding: "utf8",
    maxBuffer: 256 * 1024 * 1024,
    timeout: 120_000,
  });
  return {
    status: result.status,
    stdout: result.stdout ?? "",
    stderr: result.stderr ?? "",
  };
}

/** Complaint lines with object numbers and offsets taken out, so the same fault reads the same in both files. */
const complaints = (text: string) =>
  new Set(
    text
      .split("\n")
      .map((line) =>
        line
          .replace(/\/tmp\/\S+/g, "FILE")
          .replace(/\d+/g, "N")
          .trim(),
      )
      .filter(
        (line) =>
          line !== "" &&
          !/^checking |^errors that qpdf cannot detect|^PDF Version|^File is not|^R = |^P = |^User password|^Supplied password|^extract|^print|^modify|^No syntax|^name |^----|^\S+\s+(Type|CID|TrueType)/.test(
            line,
          ),
      ),
  );

const added = (before: Set<string>, after: Set<string>) =>
  [...after].filter((line) => !before.has(line));

function qpdfComplaints(file: string): Set<string> {
  const result = run("qpdf", ["--check", file]);
  const lines = complaints(`${result.stdout}\n${result.stderr}`);
  if (result.status !== 0 && result.status !== 3)
    lines.add(`qpdf exit ${result.status}`);
  return lines;
}

/** Each page's text by pdftotext (form feeds part them), with what poppler said on the way. */
function popplerRead(
  file: string,
  lastPage: number,
): { pages: string[]; said: Set<string> } {
  const text = run("pdftotext", ["-l", String(lastPage), "-layout", file, "-"]);
  const fonts = run("pdffonts", [file]);
  return {
    pages: text.stdout.split("\f"),
    said: complaints(`${text.stderr}\n${fonts.stderr}`),
  };
}

const words = (text: string) => text.split(/\s+/).filter((word) => word !== "");

/** Whether the saved page's words are the original's with exactly the edited word changed. */
function onlyWordChanged(
  before: string,
  after: string,
  from: string,
  to: string,
): boolean {
  const diff = diffSlices(words(before), words(after));
  const removed = diff
    .filter((token) => token.type === "removed")
    .map((token) => token.text);
  const inserted = diff
    .filter((token) => token.type === "added")
    .map((token) => token.text);
  return (
    removed.length === 1 &&
    inserted.length === 1 &&
    inserted[0] === removed[0]?.replace(from, to)
  );
}

async function firstPageTokens(pdfjs: PdfJs, bytes: Uint8Array) {
  const document = await pdfjs.getDocument({
    data: bytes.slice(),
    verbosity: 0,
    isEvalSupported: false,
  }).promise;
  try {
    const page = await document.getPage(1);
    const viewport = page.getViewport({ scale: 1 });
    const content = await page.getTextContent();
    const builder = new DocumentTextBuilder(() => null);
    builder.addPage(1, {
      items: content.items.filter(
        (item) => typeof (item as { str?: unknown }).str === "string",
      ),
      styles: content.styles,
      viewport: {
        width: viewport.width,
        height: viewport.height,
        transform: viewport.transform,
      },
    } as PageText);
    return builder.finish();
  } finally {
    await document.destroy();
  }
}

/** How many changes the compare tool's text diff finds between the two files' first pages. */
async function compareChanges(
  pdfjs: PdfJs,
  original: Uint8Array,
  saved: Uint8Array,
): Promise<number> {
  const [base, comparison] = await Promise.all([
    firstPageTokens(pdfjs, original),
    firstPageTokens(pdfjs, saved),
  ]);
  const diff = diffSlices(base.tokens, comparison.tokens);
  return groupChanges(diff, base.metadata, comparison.metadata).length;
}

export async function checkFile(
  engine: PdfiumEngine,
  pdfjs: PdfJs,
  original: Uint8Array,
  options: { maxPages: number; scale: number },
): Promise<CorpusResult> {
  let edit: ReturnType<typeof chooseEdit> = null;
  let saved: Uint8Array;
  let pages: number;
  try {
    const { document, page, context } = openForEdit(engine, original);
    try {
      pages = document.pageCount;
      edit = chooseEdit(page.runs);
      if (!edit) return { skipped: "no word to edit on page 1" };
      makeCommand("edit-text", context, {
        pageIndex: 0,
        runId: edit.runId,
        nextText: edit.nextText,
      }).apply(document);
      saved = exportDocument(document, "corpus.pdf").bytes;
    } finally {
      document.dispose();
    }
  } catch (error) {
    if (!edit) return { skipped: `cannot open: ${String(error)}` };
    return { word: [edit.from, edit.to], saveError: String(error) };
  }
  const dir = mkdtempSync(`${tmpdir()}/vq-corpus-`);
  try {
    const before = `${dir}/original.pdf`;
    const after = `${dir}/saved.pdf`;
    writeFileSync(before, original);
    writeFileSync(after, saved);
    const last = Math.min(pages, options.maxPages);
    const readBefore = popplerRead(before, last);
    const readAfter = popplerRead(after, last);
    const popplerNew = added(readBefore.said, readAfter.said);
    const drawnBefore = drawnPages(engine, original, last, options.scale);
    const drawnAfter = drawnPages(engine, saved, last, options.scale);
    const otherPages = Array.from({ length: last - 1 }, (_, i) => i + 1);
    return {
      word: [edit.from, edit.to],
      pages,
      drawnDifferently: otherPages
        .filter((i) => drawnBefore[i] !== drawnAfter[i])
        .map((i) => i + 1),
      textDiffers: otherPages
        .filter(
          (i) => (readBefore.pages[i] ?? "") !== (readAfter.pages[i] ?? ""),
        )
        .map((i) => i + 1),
      editedPageBeyondWord: !onlyWordChanged(
        readBefore.pages[0] ?? "",
        readAfter.pages[0] ?? "",
        edit.from,
        edit.to,
      ),
      qpdfNew: added(qpdfComplaints(before), qpdfComplaints(after)),
      popplerNew,
      xrefRejected: popplerNew.some((line) => /xref|trailer/i.test(line)),
      compareChanges: await compareChanges(pdfjs, original, saved),
    };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

/**
 * How long the viewer's page text reader takes on the original's slowest page of the
 * first `maxPages` (each page read once, as search and the text layer read it).
 */
export async function slowestPageText(
  engine: ViewerEngine,
  original: Uint8Array,
  maxPages: number,
): Promise<{ ms: number; page: number }> {
  const copy = original.slice();
  const document = await ViewerDocument.open(
    engine,
    { bytes: copy.slice().buffer, file: new Blob([copy]) },
    `corpus-${Date.now()}`,
  );
  const slowest = { ms: 0, page: 0 };
  try {
    for (
      let index = 0;
      index < Math.min(document.pageCount, maxPages);
      index++
    ) {
      const start = performance.now();
      await document.text(index);
      const ms = performance.now() - start;
      if (ms > slowest.ms)
        Object.assign(slowest, { ms: Math.round(ms), page: index + 1 });
    }
  } finally {
    await document.destroy();
  }
  return slowest;
}
