// Finding a query in the text of a page, and which pieces of which text runs each hit covers.

export interface TextRun {
  str: string;
  /** The run ends a line: a space stands between it and the next run when matching. */
  hasEOL?: boolean;
}

export interface RunSpan {
  runIndex: number;
  start: number;
  end: number;
}

export interface SearchHit {
  pageIndex: number;
  spans: RunSpan[];
}

interface PageText {
  text: string;
  /** For each character of `text`, its run and offset; −1 for an inserted separator. */
  runOf: Int32Array;
  offsetOf: Int32Array;
}

const fold = (text: string) => text.normalize('NFKC').toLocaleLowerCase();

const SPACE = /\s/u;

/** Whether a code point is white space; printable ASCII needs no pattern to tell. */
const isSpace = (code: number) => (code > 0x7e || code < 0x21) && SPACE.test(String.fromCodePoint(code));

/** The page's text as one folded string, one space between lines, whitespace runs kept one wide. */
export function pageText(runs: readonly TextRun[]): PageText {
  const folds = runs.map((run) => fold(run.str));
  // One entry per character at most, and one per line end.
  const capacity = folds.reduce((sum, folded) => sum + folded.length + 1, 0);
  const runOf = new Int32Array(capacity);
  const offsetOf = new Int32Array(capacity);
  const pieces: string[] = [];
  let count = 0;
  let afterSpace = false;
  const pushSpace = (run: number, offset: number) => {
    if (count === 0 || afterSpace) return;
    pieces.push(' ');
    runOf[count] = run;
    offsetOf[count++] = offset;
    afterSpace = true;
  };
  runs.forEach((run, runIndex) => {
    const folded = folds[runIndex]!;
    // Folding may change lengths (ligatures); offsets then point at the nearest source character.
    const ratio = run.str.length / Math.max(1, folded.length);
    const last = run.str.length - 1;
    // Characters are taken a stretch at a time, up to each white space.
    let from = 0;
    for (let at = 0, offset = 0; at < folded.length; offset++) {
      const code = folded.codePointAt(at)!;
      const width = code > 0xffff ? 2 : 1;
      if (isSpace(code)) {
        pieces.push(folded.slice(from, at));
        pushSpace(runIndex, Math.min(last, Math.floor(offset * ratio)));
        from = at + width;
      } else {
        runOf[count] = runIndex;
        offsetOf[count++] = Math.min(last, Math.floor(offset * ratio));
        afterSpace = false;
      }
      at += width;
    }
    pieces.push(folded.slice(from));
    if (run.hasEOL) pushSpace(-1, -1);
  });
  return { text: pieces.join(''), runOf: runOf.slice(0, count), offsetOf: offsetOf.slice(0, count) };
}

export function normaliseQuery(query: string): string {
  return fold(query).replace(/\s+/gu, ' ').trim();
}

function spansOf(page: PageText, start: number, end: number): RunSpan[] {
  const spans: RunSpan[] = [];
  for (let index = start; index < end; index++) {
    const runIndex = page.runOf[index]!;
    if (runIndex < 0) continue;
    const offset = page.offsetOf[index]!;
    const last = spans[spans.length - 1];
    if (last && last.runIndex === runIndex) last.end = offset + 1;
    else spans.push({ runIndex, start: offset, end: offset + 1 });
  }
  return spans;
}

/** Every non-overlapping occurrence of the query on one page, in reading order. */
export function findInPage(runs: readonly TextRun[], query: string, pageIndex: number): SearchHit[] {
  const needle = normaliseQuery(query);
  if (!needle) return [];
  const page = pageText(runs);
  const hits: SearchHit[] = [];
  let from = 0;
  for (;;) {
    const at = page.text.indexOf(needle, from);
    if (at < 0) break;
    hits.push({ pageIndex, spans: spansOf(page, at, at + needle.length) });
    from = at + needle.length;
  }
  return hits;
}

/** The 1-based result after a step, wrapping around; 0 when there are no results. */
export function stepResult(active: number, total: number, direction: 1 | -1): number {
  if (total <= 0) return 0;
  if (active <= 0) return direction > 0 ? 1 : total;
  return ((active - 1 + direction + total) % total) + 1;
}
