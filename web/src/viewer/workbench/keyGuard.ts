// Keys meant for a modal dialog never reach the pages behind it: with a question open,
// Delete, Ctrl+A or Ctrl+Z would otherwise change a document the user cannot see. A
// pop-over beside the pages (an annotation's properties) is not modal: the keys still act.
const MODAL = '[aria-modal="true"]';

/** A modal dialog is open. */
export function dialogHoldsKeys(): boolean {
  return document.querySelector(MODAL) !== null;
}
