import type { PageSummary, RunSnapshot } from '../model/snapshot';
import type { Colour } from '../model/types';
import { EditTextCommand } from '../plans/editText';
import type { PlanContext } from '../plans/planContext';
import type { SelectionState } from '../store/selection';
import { CompositeCommand, type Command } from './command';
import { DeleteObjectCommand } from './deleteObject';
import { MoveTextRunCommand } from './moveTextRun';
import { SetColourCommand } from './setColour';
import { SetFontSizeCommand } from './setFontSize';
import { SetLockCommand } from './setLock';

/** Several commands go into the history as one step; a single one as itself. */
export function asOne(commands: Command[]): Command | null {
  if (commands.length === 0) return null;
  return commands.length === 1 ? (commands[0] ?? null) : new CompositeCommand(commands);
}

/** The selected runs as the pages show them, in selection order. */
export function selectedRuns(pages: readonly PageSummary[], selection: SelectionState): RunSnapshot[] {
  const byId = new Map(pages.flatMap((page) => page.runs.map((run) => [run.id, run] as const)));
  return selection.runIds.map((id) => byId.get(id)).filter((run): run is RunSnapshot => run !== undefined);
}

const unlocked = (runs: RunSnapshot[]) => runs.filter((run) => !run.locked);

export function deleteRuns(runs: RunSnapshot[]): Command | null {
  return asOne(unlocked(runs).map((run) => new DeleteObjectCommand(run.pageIndex, run.id)));
}

export function setRunsSize(runs: RunSnapshot[], size: number): Command | null {
  return asOne(runs.map((run) => new SetFontSizeCommand(run.pageIndex, run.id, size)));
}

/** A new colour for each run; each keeps its own opacity. */
export function setRunsColour(runs: RunSnapshot[], colour: Omit<Colour, 'a'>): Command | null {
  return asOne(runs.map((run) => new SetColourCommand(run.pageIndex, run.id, { ...colour, a: run.fill.a })));
}

/** Unlocks all when every item is locked, else locks all. */
export function toggleLock(runs: RunSnapshot[]): Command | null {
  const lock = !runs.every((run) => run.locked);
  return asOne(runs.map((run) => new SetLockCommand(run.pageIndex, { runId: run.id }, lock)));
}

export type CaseMode = 'upper' | 'lower' | 'title' | 'sentence';

export function changeCase(text: string, mode: CaseMode): string {
  switch (mode) {
    case 'upper':
      return text.toUpperCase();
    case 'lower':
      return text.toLowerCase();
    case 'title':
      return text.replace(
        /[\p{L}\p{N}']+/gu,
        (word) => word.charAt(0).toUpperCase() + word.slice(1).toLowerCase(),
      );
    case 'sentence':
      return text.replace(
        /(^\s*|[.!?]\s+)(\p{L})/gu,
        (_, lead: string, letter: string) => lead + letter.toUpperCase(),
      );
  }
}

export function changeRunsCase(context: PlanContext, runs: RunSnapshot[], mode: CaseMode): Command | null {
  return asOne(
    unlocked(runs)
      .map((run) => ({ run, next: changeCase(run.text, mode) }))
      .filter(({ run, next }) => next !== run.text)
      .map(({ run, next }) => new EditTextCommand(context, run.pageIndex, run.id, next)),
  );
}

export type AlignMode = 'left' | 'center-h' | 'right' | 'top' | 'middle-v' | 'bottom';

const MIN_MOVE = 0.01;

function byPage(runs: RunSnapshot[]): RunSnapshot[][] {
  const pages = new Map<number, RunSnapshot[]>();
  for (const run of unlocked(runs)) pages.set(run.pageIndex, [...(pages.get(run.pageIndex) ?? []), run]);
  return [...pages.values()];
}

/** Moves each run so its bounds meet the selection's edge or centre; per page, two runs or more. */
export function alignRuns(runs: RunSnapshot[], mode: AlignMode): Command | null {
  const commands: Command[] = [];
  for (const group of byPage(runs)) {
    if (group.length < 2) continue;
    const left = Math.min(...group.map((run) => run.bounds.x));
    const right = Math.max(...group.map((run) => run.bounds.x + run.bounds.width));
    const bottom = Math.min(...group.map((run) => run.bounds.y));
    const top = Math.max(...group.map((run) => run.bounds.y + run.bounds.height));
    for (const run of group) {
      const { x, y, width, height } = run.bounds;
      const shift: Record<AlignMode, [number, number]> = {
        left: [left - x, 0],
        'center-h': [(left + right) / 2 - (x + width / 2), 0],
        right: [right - (x + width), 0],
        top: [0, top - (y + height)],
        'middle-v': [0, (bottom + top) / 2 - (y + height / 2)],
        bottom: [0, bottom - y],
      };
      const [dx, dy] = shift[mode];
      if (Math.abs(dx) < MIN_MOVE && Math.abs(dy) < MIN_MOVE) continue;
      commands.push(new MoveTextRunCommand(run.pageIndex, run.id, dx, dy));
    }
  }
  return asOne(commands);
}

/** Shares the free space between the first and last item equally; per page, three items or more. */
export function distributeRuns(runs: RunSnapshot[], axis: 'horizontal' | 'vertical'): Command | null {
  const commands: Command[] = [];
  const start = (run: RunSnapshot) => (axis === 'horizontal' ? run.bounds.x : run.bounds.y);
  const size = (run: RunSnapshot) => (axis === 'horizontal' ? run.bounds.width : run.bounds.height);
  for (const group of byPage(runs)) {
    if (group.length < 3) continue;
    const sorted = [...group].sort((p, q) => start(p) - start(q));
    const first = sorted[0]!;
    const last = sorted[sorted.length - 1]!;
    const span = start(last) + size(last) - start(first);
    const gap = (span - sorted.reduce((sum, run) => sum + size(run), 0)) / (sorted.length - 1);
    let at = start(first) + size(first) + gap;
    for (const run of sorted.slice(1, -1)) {
      const delta = at - start(run);
      if (Math.abs(delta) >= MIN_MOVE)
        commands.push(
          new MoveTextRunCommand(
            run.pageIndex,
            run.id,
            axis === 'horizontal' ? delta : 0,
            axis === 'vertical' ? delta : 0,
          ),
        );
      at += size(run) + gap;
    }
  }
  return asOne(commands);
}
