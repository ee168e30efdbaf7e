import { FIT_PADDING_WIDE_PX, firstPageWidth, fitScale, stageWidthSeam } from '../stage/fitZoom';
import { EditorStore } from './editorStore';

/** How long the editor's document outlives its last view, so a quick return finds it open. */
export const STORE_CLEAR_DELAY_MS = 1500;

let instance: EditorStore | null = null;
let users = 0;
let clearTimer: ReturnType<typeof setTimeout> | null = null;

/** The application's one editor store, made on first use. */
export function editorStore(): EditorStore {
  if (!instance) {
    // A document opens with its page as wide as the stage: whole, and as large as it fits.
    instance = new EditorStore({
      openingScale: (pages) => fitScale(stageWidthSeam.get(), firstPageWidth(pages), FIT_PADDING_WIDE_PX),
    });
    // Exposed for diagnostics from the developer console.
    (globalThis as { __pdfTextEditorStore?: EditorStore }).__pdfTextEditorStore = instance;
  }
  return instance;
}

/** Marks a view as using the store; the returned release clears it once no view is left. */
export function retainEditorStore(): () => void {
  const store = editorStore();
  users += 1;
  if (clearTimer !== null) clearTimeout(clearTimer);
  clearTimer = null;
  let released = false;
  return () => {
    if (released) return;
    released = true;
    users -= 1;
    if (users > 0) return;
    clearTimer = setTimeout(() => {
      clearTimer = null;
      if (users === 0) store.clearDocument();
    }, STORE_CLEAR_DELAY_MS);
  };
}
