import { makeCommand } from '../commands/commandTable';
import { openForEdit } from '../commands/openForEdit';
import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { exportDocument } from '../save/exportDocument';

/** The saved bytes after page 1's "Hello" is typed over as "olleH": the one-word edit the save checks make. */
export function savedAfterOneWordEdit(engine: PdfiumEngine, original: Uint8Array, name: string): Uint8Array {
  const { document, page, context } = openForEdit(engine, original);
  try {
    const run = page.runs.find((candidate) => candidate.text.includes('Hello'));
    if (!run) throw new Error('no run holds Hello');
    makeCommand('edit-text', context, {
      pageIndex: 0,
      runId: run.id,
      nextText: run.text.replace('Hello', 'olleH'),
    }).apply(document);
    return exportDocument(document, name).bytes;
  } finally {
    document.dispose();
  }
}
