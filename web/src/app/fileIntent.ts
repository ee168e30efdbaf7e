// The user reaching for a file: a file input opened (clicked, or reached from the keyboard)
// starts the PDF engine while they pick. A drag over the window does not: the start takes
// the page's thread for up to a second on a busy machine, just when the drop must be
// answered, and the drop itself opens the file, which starts the engine then.
import { preloadEngine } from '../files/model/enginePreload';

/** Listens on `target` until the answer is called. */
export function watchFileIntent(target: Window = window, start: () => void = preloadEngine): () => void {
  const onInput = (event: Event) => {
    const input = event.target;
    if (input instanceof HTMLInputElement && input.type === 'file') start();
  };
  target.addEventListener('click', onInput, true);
  target.addEventListener('focusin', onInput, true);
  return () => {
    target.removeEventListener('click', onInput, true);
    target.removeEventListener('focusin', onInput, true);
  };
}
