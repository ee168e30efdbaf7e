import type { Rect } from '../model/geometry';
import type { ImageSnapshot, PageSummary, RunSnapshot } from '../model/snapshot';
import type { Colour } from '../model/types';
import { EditTextCommand } from '../plans/editText';
import type { PlanContext } from '../plans/planContext';
import type { SelectionState } from '../store/selection';
import { AlignParagraphLinesCommand } from './alignParagraphLines';
import { CompositeCommand, type Command } from './command';
import { SetImageTransformCommand } from './imageTransform';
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

export function setRunsSize(runs: RunSnapshot[], size: number): Command | null {
  return asOne(runs.map((run) => new SetFontSizeCommand(run.pageIndex, run.id, size)));
}

/** A new colour for each run; each keeps its own opacity. */
export function setRunsColour(runs: RunSnapshot[], colour: Omit<Colour, 'a'>): Command | null {
  return asOne(runs.map((run) => new SetColourCommand(run.pageIndex, run.id, { ...colour, a: run.fill.a })));
}

/** Unlocks all when every run and image is locked, else locks all. */
export function toggleLock(runs: RunSnapshot[], images: ImageSnapshot[] = []): Command | null {
  const lock = ![...runs, ...images].every((item) => item.locked);
  return asOne([
    ...runs.map((run) => new SetLockCommand(run.pageIndex, { runId: run.id }, lock)),
    ...images.map((image) => new SetLockCommand(image.pageIndex, { imageId: image.id }, lock)),
  ]);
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

/** A selected run or image, as alignment and distribution move it. */
export interface PlacedItem {
  kind: 'run' | 'image';
  id: string;
  pageIndex: number;
  bounds: Rect;
  locked?: boolean;
}

export const runItem = (run: RunSnapshot): PlacedItem => ({ kind: 'run', ...run });
export const imageItem = (image: ImageSnapshot): PlacedItem => ({ kind: 'image', ...image });

/** The command that moves an item by (dx, dy). */
function moveItem(item: PlacedItem, dx: number, dy: number): Command {
  if (item.kind === 'run') return new MoveTextRunCommand(item.pageIndex, item.id, dx, dy);
  const { x, y, width, height } = item.bounds;
  return new SetImageTransformCommand(item.pageIndex, item.id, { x: x + dx, y: y + dy, width, height });
}

function byPage(items: PlacedItem[]): PlacedItem[][] {
  const pages = new Map<number, PlacedItem[]>();
  for (const item of items.filter((each) => !each.locked))
    pages.set(item.pageIndex, [...(pages.get(item.pageIndex) ?? []), item]);
  return [...pages.values()];
}

/** Moves each item so its bounds meet the selection's edge or centre; per page, two items or more. */
export function alignItems(items: PlacedItem[], mode: AlignMode): Command | null {
  const commands: Command[] = [];
  for (const group of byPage(items)) {
    if (group.length < 2) continue;
    const left = Math.min(...group.map((item) => item.bounds.x));
    const right = Math.max(...group.map((item) => item.bounds.x + item.bounds.width));
    const bottom = Math.min(...group.map((item) => item.bounds.y));
    const top = Math.max(...group.map((item) => item.bounds.y + item.bounds.height));
    for (const item of group) {
      const { x, y, width, height } = item.bounds;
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
      commands.push(moveItem(item, dx, dy));
    }
  }
  return asOne(commands);
}

export function alignRuns(runs: RunSnapshot[], mode: AlignMode): Command | null {
  return alignItems(runs.map(runItem), mode);
}

/**
 * Align as the selection asks: one paragraph of several lines aligns its own lines
 * (for the horizontal modes); anything else aligns the items to each other.
 */
export function alignSelection(
  runs: RunSnapshot[],
  images: ImageSnapshot[],
  mode: AlignMode,
): Command | null {
  const only = runs[0];
  if (
    runs.length === 1 &&
    images.length === 0 &&
    only &&
    !only.locked &&
    (only.paragraphSlotCount ?? 0) >= 2 &&
    (mode === 'left' || mode === 'center-h' || mode === 'right')
  )
    return new AlignParagraphLinesCommand(only.pageIndex, only.id, mode);
  return alignItems([...runs.map(runItem), ...images.map(imageItem)], mode);
}

/** Shares the free space between the first and last item equally; per page, three items or more. */
export function distributeItems(items: PlacedItem[], axis: 'horizontal' | 'vertical'): Command | null {
  const commands: Command[] = [];
  const start = (item: PlacedItem) => (axis === 'horizontal' ? item.bounds.x : item.bounds.y);
  const size = (item: PlacedItem) => (axis === 'horizontal' ? item.bounds.width : item.bounds.height);
  for (const group of byPage(items)) {
    if (group.length < 3) continue;
    const sorted = [...group].sort((p, q) => start(p) - start(q));
    const first = sorted[0]!;
    const last = sorted[sorted.length - 1]!;
    const span = start(last) + size(last) - start(first);
    const gap = (span - sorted.reduce((sum, item) => sum + size(item), 0)) / (sorted.length - 1);
    let at = start(first) + size(first) + gap;
    for (const item of sorted.slice(1, -1)) {
      const delta = at - start(item);
      if (Math.abs(delta) >= MIN_MOVE)
        commands.push(moveItem(item, axis === 'horizontal' ? delta : 0, axis === 'vertical' ? delta : 0));
      at += size(item) + gap;
    }
  }
  return asOne(commands);
}

export function distributeRuns(runs: RunSnapshot[], axis: 'horizontal' | 'vertical'): Command | null {
  return distributeItems(runs.map(runItem), axis);
}
