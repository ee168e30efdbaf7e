import { CompositeCommand, type Command } from '../commands/command';
import { editorStore } from '../store/storeInstance';
import { sampleTableColours, type PagePixels } from '../tables/colourSampling';
import type { EditableTableSnapshot } from '../tables/editableTable';
import { MaterialiseTableCommand } from '../tables/materialiseTable';

/**
 * Dispatches an edit made through a table's overlay. The first edit of a scanned table
 * without rules rebuilds it as real content first, in the same history step, with the
 * colours read from the page as it is drawn now.
 */
export function dispatchTableEdit(
  table: EditableTableSnapshot,
  command: Command,
  pixels: (() => PagePixels | null) | undefined,
): boolean {
  const store = editorStore();
  const context = store.planContext();
  const image = table.scanned && !table.ruled && context ? pixels?.() : null;
  if (!image || !context) return store.dispatch(command);
  const rebuild = new MaterialiseTableCommand(
    context,
    table.pageIndex,
    table.id,
    sampleTableColours(image, table),
  );
  return store.dispatch(new CompositeCommand([rebuild, command]));
}
