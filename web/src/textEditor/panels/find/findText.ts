import { asOne } from '../../commands/selectionActions';
import type { Command } from '../../commands/command';
import type { PageSummary } from '../../model/snapshot';
import { EditTextCommand } from '../../plans/editText';
import type { PlanContext } from '../../plans/planContext';

export interface FindOptions {
  matchCase: boolean;
  wholeWord: boolean;
  ignoreAccents: boolean;
}

export const DEFAULT_FIND_OPTIONS: FindOptions = Object.freeze({
  matchCase: false,
  wholeWord: false,
  ignoreAccents: false,
});

/** One match: a span of a run's text, in its own UTF-16 positions. */
export interface FindMatch {
  pageIndex: number;
  runId: string;
  start: number;
  end: number;
}

const ASCII_ONLY = /^[\p{ASCII}]*$/u;
const COMBINING = /\p{M}/gu;
const WORD_CHARACTER = /[\p{L}\p{N}\p{M}_]/u;

/**
 * The text as matching compares it. Each character keeps its length, so a position
 * in the folded text is the same position in the run's text.
 */
export function foldForSearch(text: string, options: FindOptions): string {
  if (ASCII_ONLY.test(text)) return options.matchCase ? text : text.toLowerCase();
  let folded = '';
  for (const character of text) {
    let form = options.matchCase ? character : character.toLowerCase();
    if (form.length !== character.length) form = character;
    if (options.ignoreAccents) {
      const bare = form.normalize('NFD').replace(COMBINING, '');
      if (bare.length === form.length) form = bare;
    }
    folded += form;
  }
  return folded;
}

function characterBefore(text: string, at: number): string {
  if (at <= 0) return '';
  const low = text.charCodeAt(at - 1);
  const pair = at >= 2 && low >= 0xdc00 && low <= 0xdfff;
  return text.slice(pair ? at - 2 : at - 1, at);
}

function characterAt(text: string, at: number): string {
  const code = text.codePointAt(at);
  return code === undefined ? '' : String.fromCodePoint(code);
}

const isWordCharacter = (character: string) => character !== '' && WORD_CHARACTER.test(character);

/** Where `query` occurs in `text`: non-overlapping, left to right, as [start, end) pairs. */
export function findInText(text: string, query: string, options: FindOptions): Array<[number, number]> {
  if (query === '') return [];
  const haystack = foldForSearch(text, options);
  const needle = foldForSearch(query, options);
  const spans: Array<[number, number]> = [];
  let from = 0;
  for (;;) {
    const at = haystack.indexOf(needle, from);
    if (at < 0) return spans;
    const end = at + needle.length;
    const whole =
      !options.wholeWord ||
      (!isWordCharacter(characterBefore(text, at)) && !isWordCharacter(characterAt(text, end)));
    if (whole) {
      spans.push([at, end]);
      from = end;
    } else {
      from = at + 1;
    }
  }
}

/** Every match in the document, by page and then by run as the pages list them. */
export function findMatches(pages: readonly PageSummary[], query: string, options: FindOptions): FindMatch[] {
  if (query === '') return [];
  const matches: FindMatch[] = [];
  for (const page of pages)
    for (const run of page.runs)
      for (const [start, end] of findInText(run.text, query, options))
        matches.push({ pageIndex: page.pageIndex, runId: run.id, start, end });
  return matches;
}

type PageSearch = (page: PageSummary, query: string, options: FindOptions) => FindMatch[];

const searchPage: PageSearch = (page, query, options) => findMatches([page], query, options);

/**
 * Every match in the document, as `findMatches` gives it, searching again only the pages
 * whose runs changed since the last call. A keystroke re-reads one page; the other pages
 * keep their run lists (the store shares unchanged snapshots), so their matches stand.
 */
export class DocumentMatches {
  private query = '';
  private options: FindOptions = DEFAULT_FIND_OPTIONS;
  private readonly byPage = new Map<number, { runs: PageSummary['runs']; matches: FindMatch[] }>();
  private last: FindMatch[] = [];

  constructor(private readonly search: PageSearch = searchPage) {}

  matches(pages: readonly PageSummary[], query: string, options: FindOptions): FindMatch[] {
    if (
      query !== this.query ||
      options.matchCase !== this.options.matchCase ||
      options.wholeWord !== this.options.wholeWord ||
      options.ignoreAccents !== this.options.ignoreAccents
    ) {
      this.byPage.clear();
      this.query = query;
      this.options = options;
    }
    if (query === '') return (this.last = []);
    let reused = pages.length === this.byPage.size;
    const all: FindMatch[] = [];
    for (const page of pages) {
      let kept = this.byPage.get(page.pageIndex);
      if (kept?.runs !== page.runs) {
        kept = { runs: page.runs, matches: this.search(page, query, options) };
        this.byPage.set(page.pageIndex, kept);
        reused = false;
      }
      for (const match of kept.matches) all.push(match);
    }
    if (this.byPage.size > pages.length) {
      const present = new Set(pages.map((page) => page.pageIndex));
      for (const index of [...this.byPage.keys()]) if (!present.has(index)) this.byPage.delete(index);
    }
    // Nothing searched again: the same list, so what follows the matches is not redone.
    const same =
      reused && all.length === this.last.length && all.every((match, at) => match === this.last[at]);
    if (same) return this.last;
    return (this.last = all);
  }
}

/** The text with each span replaced; spans come in order and do not overlap. */
export function replaceSpans(
  text: string,
  spans: ReadonlyArray<readonly [number, number]>,
  by: string,
): string {
  let out = '';
  let from = 0;
  for (const [start, end] of spans) {
    out += text.slice(from, start) + by;
    from = end;
  }
  return out + text.slice(from);
}

/**
 * One "edit-text" per run holding matches (locked runs are left alone), joined into
 * one step; `onlyRunId` keeps the replacing to that run. Null when nothing would change.
 */
export function replaceCommand(
  context: PlanContext,
  pages: readonly PageSummary[],
  matches: readonly FindMatch[],
  replacement: string,
  onlyRunId?: string,
): { command: Command | null; replaced: number } {
  const runs = new Map(pages.flatMap((page) => page.runs.map((run) => [run.id, run] as const)));
  const spansByRun = new Map<string, Array<[number, number]>>();
  for (const match of matches) {
    if (onlyRunId !== undefined && match.runId !== onlyRunId) continue;
    const spans = spansByRun.get(match.runId) ?? [];
    spans.push([match.start, match.end]);
    spansByRun.set(match.runId, spans);
  }
  const commands: Command[] = [];
  let replaced = 0;
  for (const [runId, spans] of spansByRun) {
    const run = runs.get(runId);
    if (!run || run.locked) continue;
    const next = replaceSpans(run.text, spans, replacement);
    if (next === run.text) continue;
    commands.push(new EditTextCommand(context, run.pageIndex, run.id, next));
    replaced += spans.length;
  }
  return { command: asOne(commands), replaced };
}
