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

/** The page's text as one folded string, one space between lines, whitespace runs kept one wide. */
export function pageText(runs: readonly TextRun[]): PageText {
  const chars: string[] = [];
  const runOf: number[] = [];
  const offsetOf: number[] = [];
  const push = (char: string, run: number, offset: number) => {
    const isSpace = /\s/u.test(char);
    if (isSpace && (chars.length === 0 || chars[chars.length - 1] === ' ')) return;
    chars.push(isSpace ? ' ' : char);
    runOf.push(run);
    offsetOf.push(offset);
  };
  runs.forEach((run, runIndex) => {
    const folded = fold(run.str);
    // Folding may change lengths (ligatures); offsets then point at the nearest source character.
    const ratio = run.str.length / Math.max(1, folded.length);
    Array.from(folded).forEach((char, offset) =>
      push(char, runIndex, Math.min(run.str.length - 1, Math.floor(offset * ratio))),
    );
    if (run.hasEOL) push(' ', -1, -1);
  });
  return { text: chars.join(''), runOf: Int32Array.from(runOf), offsetOf: Int32Array.from(offsetOf) };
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
