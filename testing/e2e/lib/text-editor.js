// What the text editor journeys share: its fixture folder and a page script that
// reads the editor's state through the store the page exposes.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const TEXT_EDITOR_FIXTURES = path.join(
  path.dirname(fileURLToPath(import.meta.url)),
  '..',
  '..',
  'fixtures',
  'text-editor',
);

/** Dirty, loading and error flags, and every run's text in page order; null before the editor exists. */
export const EDITOR_STATE = `
  const state = window.__pdfTextEditorStore?.getState();
  return state ? { dirty: state.dirty, loading: state.loading, error: state.error,
    texts: state.pages.flatMap((page) => page.runs.map((run) => run.text)) } : null;`;
