import { makeCommand } from '../commands/commandTable';
import { openForEdit } from '../commands/openForEdit';
import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { exportDocument } from '../save/exportDocument';

type Opened = ReturnType<typeof openForEdit>;

/** Types page 1's "Hello" over as "olleH", the one-word edit the save checks make; answers its run. */
export function typeOverHello({ document, page, context }: Opened) {
  const run = page.runs.find((candidate) => candidate.text.includes('Hello'));
  if (!run) throw new Error('no run holds Hello');
  makeCommand('edit-text', context, {
    pageIndex: 0,
    runId: run.id,
    nextText: run.text.replace('Hello', 'olleH'),
  }).apply(document);
  return run;
}

/** The saved bytes after that one-word edit. */
export function savedAfterOneWordEdit(engine: PdfiumEngine, original: Uint8Array, name: string): Uint8Array {
  const opened = openForEdit(engine, original);
  try {
    typeOverHello(opened);
    return exportDocument(opened.document, name).bytes;
  } finally {
    opened.document.dispose();
  }
}
