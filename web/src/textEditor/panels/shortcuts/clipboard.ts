import { deleteSelected } from '../../commands/objectActions';
import { InsertTextCommand } from '../../commands/insertText';
import { selectedRuns } from '../../commands/selectionActions';
import { pageNearestViewMiddle } from '../../dialogs/insertPickedImage';
import type { PageSummary } from '../../model/snapshot';
import { pixelToUser } from '../../stage/runPlacement';
import type { EditorStore } from '../../store/editorStore';

/** Line breaks of any platform as newlines; with `trim`, blank lines and spaces at both ends go. */
export function pastedText(raw: string, trim: boolean): string {
  const text = raw.replace(/\r\n?/g, '\n');
  return trim ? text.trim() : text;
}

/** Where pasted text goes on a page: a little left of the middle, a little below it, as shown. */
export function pastePoint(page: PageSummary): { x: number; y: number } {
  const { display } = page;
  return pixelToUser(display, display.displayWidth / 2 - 80, 0.55 * display.displayHeight, 1);
}

/** The selected runs' texts, one per line. */
export function copiedText(store: EditorStore): string {
  return selectedRuns(store.getState().pages, store.selection.get())
    .map((run) => run.text)
    .join('\n');
}

export function cutSelection(store: EditorStore): void {
  const command = deleteSelected(store.getState().pages, store.selection.get());
  if (command && store.dispatch(command)) store.selection.clear();
}

/** Puts pasted text on the page nearest the middle of the view as a new run, selected. */
export function pasteAsRun(store: EditorStore, raw: string, trim: boolean): void {
  const text = pastedText(raw, trim);
  const context = store.planContext();
  const page = pageNearestViewMiddle(store.getState().pages);
  if (!text || !context || !page) return;
  const { x, y } = pastePoint(page);
  const command = new InsertTextCommand(context, page.pageIndex, x, y, text);
  if (store.dispatch(command) && command.runId) store.selection.selectOne(command.runId);
}
