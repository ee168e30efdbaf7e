// The user reaching for a file: files dragged over the window, or a file input opened
// (clicked, or reached from the keyboard). Either starts the PDF engine ahead of the file.
import { isFileDrag } from '../files/drop';
import { preloadEngine } from '../files/model/enginePreload';

/** Listens on `target` until the answer is called. */
export function watchFileIntent(target: Window = window, start: () => void = preloadEngine): () => void {
  const onDrag = (event: DragEvent) => {
    if (isFileDrag(event.dataTransfer)) start();
  };
  const onInput = (event: Event) => {
    const input = event.target;
    if (input instanceof HTMLInputElement && input.type === 'file') start();
  };
  target.addEventListener('dragenter', onDrag, true);
  target.addEventListener('click', onInput, true);
  target.addEventListener('focusin', onInput, true);
  return () => {
    target.removeEventListener('dragenter', onDrag, true);
    target.removeEventListener('click', onInput, true);
    target.removeEventListener('focusin', onInput, true);
  };
}
