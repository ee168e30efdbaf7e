// Compare benchmark entry points for bench/compare_bench.mjs, on the harness page.
import { pdfDocumentManager } from '../src/engines/pdfjs';
import { compareOperation } from '../src/tools/compare/compareStore';
import { TOOL_WINDOW_SETTINGS, windowedDiff } from '../src/tools/compare/engine/windowedDiff';
import type { CompareFile } from '../src/tools/compare/operation/compareOperation';
import { DEFAULT_COMPARE_PARAMETERS } from '../src/tools/compare/operation/resultTypes';

async function fixture(url: string, fileId: string): Promise<CompareFile> {
  const bytes = await (await fetch(url)).arrayBuffer();
  return Object.assign(new File([bytes], url.split('/').pop() ?? fileId, { type: 'application/pdf' }), {
    fileId,
  });
}

/** The baseline: the page's PDF.js loader reading the text of every page of both documents at once. */
async function readAllText(urls: [string, string]): Promise<{ ms: number; items: number }> {
  const files = await Promise.all(urls.map((url, index) => fixture(url, `f${index}`)));
  const started = performance.now();
  const counts = await Promise.all(
    files.map(async (file) => {
      const document = await pdfDocumentManager.createDocument(await file.arrayBuffer());
      let items = 0;
      for (let pageNumber = 1; pageNumber <= document.numPages; pageNumber += 1) {
        const page = await document.getPage(pageNumber);
        items += (await page.getTextContent()).items.length;
        page.cleanup();
      }
      await pdfDocumentManager.destroyDocument(document);
      return items;
    }),
  );
  return { ms: performance.now() - started, items: counts[0]! + counts[1]! };
}

async function compare(urls: [string, string], mode: 'text' | 'pixel') {
  const files = await Promise.all(urls.map((url, index) => fixture(url, `f${index}`)));
  const operation = compareOperation();
  const started = performance.now();
  await operation.executeOperation(
    { ...DEFAULT_COMPARE_PARAMETERS, mode, baseFileId: 'f0', comparisonFileId: 'f1' },
    files,
  );
  const ms = performance.now() - started;
  const { status, result, errorMessage } = operation.getState();
  if (status !== 'complete' || !result) throw new Error(`compare ended ${status}: ${errorMessage}`);
  if (result.mode === 'pixel')
    return { ms, pages: result.pages.length, changedPages: result.totals.pagesWithChanges };
  // The largest slice pair, found again outside the timed run.
  let largest: [number, number] = [0, 0];
  for (const pass of windowedDiff(
    result.base.tokens.map((token) => token.token),
    result.comparison.tokens.map((token) => token.token),
    TOOL_WINDOW_SETTINGS.windowSize,
  ))
    if (pass.sliceSizes[0] + pass.sliceSizes[1] > largest[0] + largest[1]) largest = pass.sliceSizes;
  return {
    ms,
    words: [result.base.wordCount, result.comparison.wordCount],
    totals: { added: result.totals.added, removed: result.totals.removed },
    changes: result.changes.length,
    largestSlicePair: largest,
  };
}

declare global {
  interface Window {
    vqCompareBench?: {
      readAllText: typeof readAllText;
      compare: typeof compare;
    };
  }
}

window.vqCompareBench = { readAllText, compare };
