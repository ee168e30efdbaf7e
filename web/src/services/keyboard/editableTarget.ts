/** The key comes from inside a dialog, modal or not: the page's global keys leave it alone. */
export function isInsideDialog(target: EventTarget | null): boolean {
  return target instanceof Element && Boolean(target.closest('[role="dialog"], [aria-modal="true"], dialog'));
}
