// Pointer actions on elements that may still be moving. The driver presses where it
// measured the element; a dialog or menu still sliding in (its entrance transition
// starts only on a later frame, which a loaded machine delays) can carry the element
// away before the press, or between the press and the release, and the click then
// reaches its parent and does nothing.
import { waitFor } from './wait.js';

// Steady: nothing that holds the element is being animated, and it stayed in place
// over two frames (an entrance that has not started yet starts within them).
const STEADY = `
  const [element] = args;
  if (!element.isConnected) return false;
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
  const box = () => JSON.stringify(element.getBoundingClientRect());
  const before = box();
  await frame();
  await frame();
  const moving = document
    .getAnimations()
    .some((animation) => animation.playState === 'running' && animation.effect?.target?.contains?.(element));
  return !moving && box() === before;`;

/** Waits until `element` (a WebElement) has stopped moving. */
async function untilSteady(app, element, what) {
  await waitFor(`${what} to stop moving`, () => app.inPage(STEADY, element));
}

/** Clicks `element` once it has stopped moving. */
export async function clickWhenSteady(app, element, what) {
  await untilSteady(app, element, what);
  await element.click();
}
