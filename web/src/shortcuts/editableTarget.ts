/** Typing in a field or editable area keeps its keys: shortcuts stay out of its way. */
export function isEditableTarget(target: EventTarget | null): boolean {
  if (!(target instanceof Element)) return false;
  return Boolean(
    target.closest(
      'input, textarea, select, [contenteditable=""], [contenteditable="true"], [role="textbox"]',
    ) ||
    (target instanceof HTMLElement && target.isContentEditable),
  );
}

/** Inside an open dialog the page's global keys do not apply. */
export function isInsideDialog(target: EventTarget | null): boolean {
  return target instanceof Element && Boolean(target.closest('[role="dialog"], [aria-modal="true"], dialog'));
}
