import { DuplicateRunCommand } from '../../commands/duplicateRun';
import { MergeRunsCommand } from '../../commands/mergeRuns';
import { selectedRuns } from '../../commands/selectionActions';
import type { EditorStore } from '../../store/editorStore';

/** A run box on the stage, which is typed into like a field but is the editor's own. */
export const RUN_BOX = '.vq-text-run';
export const inRunBox = (target: EventTarget | null) =>
  target instanceof HTMLElement && target.closest(RUN_BOX) !== null;

/** The page views on the stage, top to bottom. */
const pageViews = () => [...document.querySelectorAll<HTMLElement>('.vq-editor-page[data-page-index]')];

/** The page whose centre is nearest the middle of the stage's visible part. */
function currentPage(views: HTMLElement[]): number {
  const stage = document.querySelector('[data-testid="text-editor-stage"]')?.getBoundingClientRect();
  const middle = stage ? stage.top + stage.height / 2 : window.innerHeight / 2;
  let best = 0;
  let distance = Number.POSITIVE_INFINITY;
  views.forEach((view, i) => {
    const rect = view.getBoundingClientRect();
    const away = Math.abs(rect.top + rect.height / 2 - middle);
    if (away < distance) {
      distance = away;
      best = i;
    }
  });
  return best;
}

function scrollToPage(target: (current: number, last: number) => number): void {
  const views = pageViews();
  if (views.length === 0) return;
  const index = Math.max(0, Math.min(views.length - 1, target(currentPage(views), views.length - 1)));
  views[index]?.scrollIntoView({ behavior: 'smooth', block: 'start' });
}

/**
 * The editor's keys beyond saving, undoing, finding, Escape and Delete: duplicate,
 * select all, group, help and page navigation. True when the key was taken.
 */
export function handleShortcut(event: KeyboardEvent, store: EditorStore): boolean {
  const state = store.getState();
  if (!state.hasDocument || event.altKey) return false;
  const mod = event.ctrlKey || event.metaKey;
  const key = event.key;
  if (!mod && (key === '?' || key === 'F1')) {
    store.setHelpOpen(!state.helpOpen);
    return true;
  }
  if (!mod && (key === 'PageUp' || key === 'PageDown')) {
    scrollToPage((current) => current + (key === 'PageDown' ? 1 : -1));
    return true;
  }
  if (!mod) return false;
  const runs = selectedRuns(state.pages, store.selection.get());
  switch (key.toLowerCase()) {
    case 'home':
      scrollToPage(() => 0);
      return true;
    case 'end':
      scrollToPage((_, last) => last);
      return true;
    case 'a':
      store.selection.selectMany(state.pages.flatMap((page) => page.runs.map((run) => run.id)));
      return true;
    case 'd': {
      const context = store.planContext();
      const first = runs[0];
      if (!context || !first) return true;
      const command = new DuplicateRunCommand(context, first.pageIndex, first.id);
      if (store.dispatch(command) && command.newRunId) store.selection.selectOne(command.newRunId);
      return true;
    }
    case 'm': {
      const page = runs[0]?.pageIndex;
      const members = runs.filter((run) => run.pageIndex === page && !run.locked);
      if (page !== undefined && members.length >= 2)
        store.dispatch(
          new MergeRunsCommand(
            page,
            members.map((run) => run.id),
          ),
        );
      return true;
    }
    default:
      return false;
  }
}
