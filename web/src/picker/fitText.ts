export const FIT_STEP = 0.05;
export const FIT_MIN = 0.8;
const MAX_STEPS = 200;

/**
 * Shrinks an element's font in 5 % steps of its starting size until its text
 * fits on one line, down to 80 %; past that the stylesheet's ellipsis cuts it.
 * One layout read per step.
 */
export function fitTextToWidth(element: HTMLElement): void {
  element.style.fontSize = '';
  const start = parseFloat(getComputedStyle(element).fontSize);
  if (!Number.isFinite(start) || start <= 0) return;
  let scale = 1;
  for (let step = 0; step < MAX_STEPS; step += 1) {
    if (element.scrollWidth <= element.clientWidth) return;
    const next = Math.round((scale - FIT_STEP) * 100) / 100;
    if (next < FIT_MIN) return;
    scale = next;
    element.style.fontSize = `${start * scale}px`;
  }
}
