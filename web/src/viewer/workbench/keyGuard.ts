// Keys meant for a dialog never reach the pages behind it: with a modal question open,
// Delete, Ctrl+A or Ctrl+Z would otherwise change a document the user cannot see.
import { isInsideDialog } from '../../shortcuts/editableTarget';

const MODAL = '[role="dialog"][aria-modal="true"], dialog[open]';

/** A modal dialog is open, or the key was pressed inside a dialog. */
export function dialogHoldsKeys(event: Event): boolean {
  return isInsideDialog(event.target) || document.querySelector(MODAL) !== null;
}
