/** A button the user could press now: enabled, and not inside a part that says why it is off. */
export const enabledButton = (element: Element): boolean =>
  element instanceof HTMLButtonElement &&
  !element.disabled &&
  !element.closest('[data-disabled-reason]:not([data-disabled-reason=""])');

/**
 * The review has stopped growing: the run's error, or its Download with every preview picture
 * loaded. Until then the previews and the Download button push the review taller, and the
 * step's card, which follows it, would jump away from the pointer of a user about to press Next.
 */
export function reviewSettled(review: Element): boolean {
  if (review.querySelector('[data-testid="review-error"]')) return true;
  if (!review.querySelector('[data-testid="review-download"]')) return false;
  return [...review.querySelectorAll('img')].every((image) => image.complete);
}
